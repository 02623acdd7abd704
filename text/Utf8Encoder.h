#pragma once

#include <cstddef>
#include <string_view>

// What the encoder does with a surrogate that lacks its partner.
enum class UnpairedSurrogate {
    Refuse,  // the text is not valid UTF-16: nothing is returned
    Replace, // it is written as U+FFFD
};

// No UTF-16 unit takes more than three UTF-8 bytes (a pair takes four for two units), nor does
// an LF written as CR LF.
constexpr std::size_t maxUtf8BytesPerUnit = 3;

// Encodes UTF-16 text as UTF-8 at out, which has room for maxUtf8BytesPerUnit bytes per unit of
// text; with crlf every LF is written as CR LF. Returns the end of the bytes written, or null when
// the text holds an unpaired surrogate and unpaired is Refuse (out then holds a part of the text).
char* encodeUtf8(char* out, std::wstring_view text, UnpairedSurrogate unpaired, bool crlf = false);
