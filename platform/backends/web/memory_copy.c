/* memcpy for the web page. The C library's copies a byte at a time when the two addresses are
   differently aligned, as the game's blits of rows at odd columns mostly are, and hands every
   copy of 512 bytes or more to JavaScript; the two were two fifths of a CPU-against-CPU tick.
   WebAssembly loads and stores at any address, so this one moves sixty-four bytes a step (the
   SIMD of WebAssembly, built for this file alone) whatever the alignment; only long copies go
   out to the page's own copy. */
#include <stddef.h>
#include <stdint.h>
#include <wasm_simd128.h>

/* The page's copy within its memory (it returns nothing). */
void emscripten_memcpy_big(void* dest, const void* src, size_t n);

__attribute__((no_builtin)) void* memcpy(void* restrict dest, const void* restrict src, size_t n) {
    if (n >= 8192) {
        emscripten_memcpy_big(dest, src, n);
        return dest;
    }
    unsigned char* d = dest;
    const unsigned char* s = src;
    for (; n >= 64; n -= 64, d += 64, s += 64) {
        const v128_t a = wasm_v128_load(s), b = wasm_v128_load(s + 16), c = wasm_v128_load(s + 32), e = wasm_v128_load(s + 48);
        wasm_v128_store(d, a);
        wasm_v128_store(d + 16, b);
        wasm_v128_store(d + 32, c);
        wasm_v128_store(d + 48, e);
    }
    for (; n >= 16; n -= 16, d += 16, s += 16) wasm_v128_store(d, wasm_v128_load(s));
    for (; n; --n) *d++ = *s++;
    return dest;
}
