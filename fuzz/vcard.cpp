// Address-book vCards, read when the connections upload the phone's contacts.
#include "fuzz/FuzzSupport.h"

#include "platform/services/AddressBookVCard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto contents = platform::services::parseVCards(fuzzing::bytes(data, size));
    for (const auto& person : contents.persons) {
        for (const auto& phone : person.phones) (void)phone.number.size();
    }
    return 0;
}
