// The address book of 10,000 contacts on its way to the server: the vCard file read and parsed,
// the persons turned into contact records and the records written as the JSON text of the
// upload. The first two happen off the main thread; the third, inside the request class, on it.
// Also the whole asynchronous read as the address-book screen starts it, from the call (which
// must return at once) to its completion on the main loop.
#include "BenchEnvironment.h"

#include "core/TSRSystemInfoTool.h"
#include "feed/meet/TSRMeetHttpRequest.h"

#include "platform/foundation/Settings.h"
#include "platform/services/AddressBook.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

constexpr int kContacts = 10000;

// Contacts as phones write them: names in both orders, labelled numbers written with blanks,
// brackets and dashes, an organisation and a title for some, a home number before the mobile
// one for others, and a few without a mobile number at all.
std::string addressBook() {
    static const char* const kSurnames[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄", "Smith", "Lee"};
    std::string out;
    for (int i = 0; i < kContacts; ++i) {
        out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
        out += "N:" + std::string(kSurnames[i % 10]) + ";名" + std::to_string(i) + ";;;\r\n";
        out += "FN:" + std::string(kSurnames[i % 10]) + "名" + std::to_string(i) + "\r\n";
        if (i % 3 == 0) out += "TEL;TYPE=HOME:010-" + std::to_string(60000000 + i) + "\r\n";
        if (i % 50 != 0) {
            const std::string digits = std::to_string(13800000000LL + i);
            out +=
                "TEL;TYPE=CELL:(" + digits.substr(0, 3) + ") " + digits.substr(3, 4) + "-" + digits.substr(7) + "\r\n";
        }
        if (i % 2 == 0) out += "ORG:公司" + std::to_string(i % 97) + "\r\nTITLE:职位" + std::to_string(i % 13) + "\r\n";
        out += "END:VCARD\r\n";
    }
    return out;
}

struct Environment : ScopedBenchEnvironment {
    Environment() : ScopedBenchEnvironment("100") {
        const auto file = home.path() / "contacts.vcf";
        std::ofstream(file, std::ios::binary) << addressBook();
        platform::settings::set("addressBook.vcardFile", file.string());
        platform::settings::set("addressBook.permission", "granted");
        book = platform::services::AddressBook::create();
        book->knownAccess();
    }
    std::shared_ptr<platform::services::AddressBook> book;
};

void BM_ReadTenThousandContacts(benchmark::State& state) {
    Environment env;
    for (auto _ : state) {
        auto people = env.book->people();
        auto contacts = TSRSystemInfoTool::contactsFromAddressBookPeople(*people);
        if (contacts.size() != kContacts - kContacts / 50) state.SkipWithError("contacts lost");
        benchmark::DoNotOptimize(contacts);
    }
}
BENCHMARK(BM_ReadTenThousandContacts)->Unit(benchmark::kMillisecond);

void BM_UploadJsonOfTenThousandContacts(benchmark::State& state) {
    Environment env;
    const auto contacts = TSRSystemInfoTool::contactsFromAddressBookPeople(*env.book->people());
    for (auto _ : state) benchmark::DoNotOptimize(TSRMeetHttpRequest::contactsJson(contacts));
}
BENCHMARK(BM_UploadJsonOfTenThousandContacts)->Unit(benchmark::kMillisecond);

// vCard to the JSON sent, in one go.
void BM_ReadAndWriteTenThousandContacts(benchmark::State& state) {
    Environment env;
    for (auto _ : state) {
        auto contacts = TSRSystemInfoTool::contactsFromAddressBookPeople(*env.book->people());
        benchmark::DoNotOptimize(TSRMeetHttpRequest::contactsJson(contacts));
    }
}
BENCHMARK(BM_ReadAndWriteTenThousandContacts)->Unit(benchmark::kMillisecond);

// The screen's read: the call returns at once; the records come to the main loop later. The
// counter "callMs" is the time the main thread spent in the call.
void BM_LoadTenThousandContactsOffTheMainThread(benchmark::State& state) {
    Environment env;
    double callMs = 0;
    for (auto _ : state) {
        bool done = false;
        const auto start = std::chrono::steady_clock::now();
        TSRSystemInfoTool::loadAllContactsInAddressBook([&](auto contacts) {
            done = true;
            benchmark::DoNotOptimize(contacts);
        });
        callMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!env.loop.runUntil([&] { return done; }, std::chrono::seconds(10))) state.SkipWithError("no answer");
    }
    state.counters["callMs"] = benchmark::Counter(callMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadTenThousandContactsOffTheMainThread)->Unit(benchmark::kMillisecond);

}  // namespace
