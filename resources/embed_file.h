// Builds a file into the object it is compiled in, as read-only data between two
// labels that nothing outside the object sees. The assembler reads the file.
#pragma once

#if defined(_WIN32)
// COFF: read-only data is .rdata, and a label that is not made global is the
// object's own. The top-level assembly is emitted in .text, so it returns there.
#define TBX_EMBED_SECTION ".section .rdata,\"dr\"\n"
#define TBX_EMBED_RETURN ".text\n"
#define TBX_EMBED_HIDDEN
#else
#define TBX_EMBED_SECTION ".section .rodata\n"
#define TBX_EMBED_RETURN ".previous\n"
#define TBX_EMBED_HIDDEN __attribute__((visibility("hidden")))
#endif

// The file's bytes, then a zero not counted in them.
#define TBX_EMBED(label, path)                                                                     \
    __asm__(TBX_EMBED_SECTION ".balign 16\n" #label "_begin:\n"                                    \
                              ".incbin \"" path "\"\n" #label "_end:\n"                            \
                              ".byte 0\n" TBX_EMBED_RETURN);                                       \
    extern "C" TBX_EMBED_HIDDEN const unsigned char label##_begin[] __asm__(#label "_begin");      \
    extern "C" TBX_EMBED_HIDDEN const unsigned char label##_end[] __asm__(#label "_end");
