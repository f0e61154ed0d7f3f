#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::services {

// Phone labels as the address book reports them.
inline constexpr const char* kPhoneLabelMobile = "mobile";
inline constexpr const char* kPhoneLabelMain = "main";
inline constexpr const char* kPhoneLabelIPhone = "iPhone";
inline constexpr const char* kPhoneLabelHome = "home";
inline constexpr const char* kPhoneLabelWork = "work";
inline constexpr const char* kPhoneLabelFax = "fax";
inline constexpr const char* kPhoneLabelOther = "other";

struct AddressBookPhone {
    std::string label;    // one of the labels above; empty when the number carries none
    std::string number;   // as stored
};

// One person. Absent fields are nullopt, not empty texts.
struct AddressBookPerson {
    std::optional<std::string> firstName;
    std::optional<std::string> lastName;
    std::optional<std::string> organization;
    std::optional<std::string> jobTitle;
    std::vector<AddressBookPhone> phones;   // in stored order
};

// An entry that could not be read and was skipped.
struct AddressBookProblem {
    int line = 0;          // first line of the entry (1-based)
    std::string reason;
};

struct AddressBookContents {
    std::vector<AddressBookPerson> persons;
    std::vector<AddressBookProblem> problems;
};

// Reads vCard text (versions 2.1, 3.0 and 4.0: folded lines, escapes, quoted-printable values,
// TYPE parameters and grouped X-ABLabel labels). Persons come in file order. An entry with a
// line that cannot be read, text that is not UTF-8, or no END is skipped and reported; the
// rest of the file is still read. Any thread.
AddressBookContents parseVCards(std::string_view text);

}  // namespace platform::services
