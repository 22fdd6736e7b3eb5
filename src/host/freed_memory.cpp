#include "host/freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace host {

bool returnFreedMemory() {
#if defined(__GLIBC__)
  // Also releases free pages inside the heap, not only at its top.
  malloc_trim(0);
  return true;
#else
  return false;
#endif
}

}  // namespace host
