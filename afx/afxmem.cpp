// Heap allocation for the whole program on the C runtime's heap. Nothing here throws: an
// exhausted heap gives NULL, which callers of new (std::nothrow) check. Replacing the C++
// library's versions also keeps its exception machinery out of the image.
#include <new>
#include <stdlib.h>

void* operator new(size_t nSize)
{
    return malloc(nSize != 0 ? nSize : 1);
}

void* operator new[](size_t nSize)
{
    return malloc(nSize != 0 ? nSize : 1);
}

void* operator new(size_t nSize, const std::nothrow_t&) noexcept
{
    return malloc(nSize != 0 ? nSize : 1);
}

void* operator new[](size_t nSize, const std::nothrow_t&) noexcept
{
    return malloc(nSize != 0 ? nSize : 1);
}

void operator delete(void* p) noexcept
{
    free(p);
}

void operator delete[](void* p) noexcept
{
    free(p);
}

void operator delete(void* p, size_t) noexcept
{
    free(p);
}

void operator delete[](void* p, size_t) noexcept
{
    free(p);
}
