// The background steps of the arena generator, shared with the editor.
