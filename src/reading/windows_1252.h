// Windows-1252, the code the card files and older releases write letters outside ASCII in:
// the letter each byte of its upper half stands for, which the checker names and
// trakcsv-tidy writes in UTF-8.
#pragma once

// The code point of a byte from 80 up; 0 for the five bytes the code leaves without a letter
// (81, 8D, 8F, 90 and 9D). From A0 up it is Latin-1's.
constexpr char32_t windows_1252_letter(unsigned char byte) {
  constexpr char16_t from_80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  return byte >= 0xA0 ? char32_t{byte} : byte >= 0x80 ? char32_t{from_80[byte - 0x80]} : char32_t{byte};
}
