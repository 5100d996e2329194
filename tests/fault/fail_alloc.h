// Allocation failures on demand for binaries linked with
// -Wl,--wrap=malloc,--wrap=realloc: only the calls of the linked objects
// (the scanner's) go through these wrappers.
#pragma once

namespace fail_alloc {

// The n-th malloc (or realloc) from now on returns null (1: the next one);
// 0 never fails.
void malloc_after(int n);
void realloc_after(int n);

// A death test ends the child with exit(): heap blocks the scanner dropped
// on its way out are not leaks of the product.
void ignore_leaks();

}  // namespace fail_alloc
