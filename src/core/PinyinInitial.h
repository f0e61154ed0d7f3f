#pragma once

// The first letter of the Mandarin reading of a CJK character, for alphabetic index sections.
// For a code unit U+4E00..U+9FA5 the lower-case initial from the client's table; for any other
// unit its low byte (so Latin letters and digits stay themselves). Pure; any thread.
char pinyinInitialOfCharacter(char16_t unit);
