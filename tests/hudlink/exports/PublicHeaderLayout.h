#pragma once
/* Functions of PublicHeaderLayout.c, which sees the public header as a C program does. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes up to capacity sizes and offsets (the order of the .c file); returns how many exist. */
size_t hudlinkLayoutSeenFromC(size_t* values, size_t capacity);
/* The result constants, in ascending order of value. */
int hudlinkResultSeenFromC(int index);

#ifdef __cplusplus
}
#endif
