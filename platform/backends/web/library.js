// The page's own answers to calls of the C library (linked with --js-library).
mergeInto(LibraryManager.library, {
  // fsync returns at once: the page writes the player's files to the browser's storage after each
  // save's rename (page.js), so a save need not wait for the storage here. Waiting would resume
  // the program from the storage's callback, where an exit of the program escapes as an error.
  fd_sync: function (fd) {
    return 0;
  },
});
