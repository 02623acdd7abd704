#pragma once

#include <cstdarg>
#include <cstddef>

// A printf-style formatter of our own for mhook's diagnostics: no allocation, no locale, and no
// crash on a null "%s" (it prints "(null)"), since it runs inside hook code.
namespace Printf {

// Writes at most size - 1 characters of the text and a terminating zero (nothing when size is 0);
// returns the length of the whole text, as C's vsnprintf does.
int vsnprintf(char* buffer, std::size_t size, const char* format, va_list arguments);

} // namespace Printf
