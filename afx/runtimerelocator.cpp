// The runtime's start-up code calls _pei386_runtime_relocator to patch the references to data
// that the program imports from DLLs at an offset (runtime pseudo-relocations). The installer
// has none, and its linker script (cmake/i686-pe-image.ld) stops the link if the linker ever
// makes one. With nothing to patch, this relocator takes the place of the runtime library's
// (about 2 KB of code and data, and two imports).
extern "C" void _pei386_runtime_relocator() {}
