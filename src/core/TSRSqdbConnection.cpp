#include "core/TSRSqdbConnection.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/services/SqliteKeptStore.h"

#include <string>

namespace {

std::shared_ptr<TSRDatabaseQueue>& mainQueue() {
    static std::shared_ptr<TSRDatabaseQueue> q;
    return q;
}

std::shared_ptr<TSRDatabaseQueue>& chatInfoQueue() {
    static std::shared_ptr<TSRDatabaseQueue> q;
    return q;
}

// The seed lies in the bundle's seed Documents folder; "../Documents/<name>" is the lookup
// the client has always used, "Documents/<name>" the same folder seen from the resources.
std::filesystem::path seedPath(const std::string& name) {
    auto p = platform::bundle::pathForResource("../Documents/" + name, "sqlite");
    if (p.empty()) p = platform::bundle::pathForResource("Documents/" + name, "sqlite");
    return p;
}

void closeQueue(std::shared_ptr<TSRDatabaseQueue>& ref) {
    if (!ref) return;
    ref->close();
    ref.reset();
}

std::shared_ptr<TSRDatabaseQueue> makeQueue(std::shared_ptr<TSRDatabaseQueue>& ref, const std::string& name) {
    if (ref) return ref;
    const auto dbPath = platform::paths::documents() / (name + ".sqlite");
    if (auto made = platform::files::createDirectories(dbPath.parent_path()); !made) {
        platform::logLine("db", made.error().message);
    }
    // The file follows the rule of every store the person's client keeps: damaged, it is kept
    // aside and made afresh from the seed below, the stores filling it again with what the server
    // sends; unreadable, it is left as it is, and this run works on the seed in memory, so that
    // what the server sends shows all the same. Either is told to the person once, by name.
    const auto kept = platform::sqlite::keptStore(dbPath, "db", platform::KeptFile::Audience::Person,
                                                  "made afresh from the seed; what the server holds comes again",
                                                  platform::sqlite::Holds::Tables);
    if (kept.found == platform::KeptFile::Found::Unread) {
        ref = TSRDatabaseQueue::databaseQueueBesideUnreadFile(dbPath, seedPath(name));
        platform::ProcessState::registerReset("core.database." + name, [&ref] { closeQueue(ref); });
        return ref;
    }
    bool seeded = kept.found == platform::KeptFile::Found::Whole;
    bool noRoom = false;
    const auto source = seeded ? std::filesystem::path() : seedPath(name);
    if (!seeded) {
        platform::logLine("db", "sqlite sourcePath: " + source.string());
        if (source.empty()) {
            platform::logLine("db", "The seed database " + name + ".sqlite is missing from the bundle");
        } else if (auto copied = platform::files::copy(source, dbPath); copied) {
            seeded = true;
            platform::logLine("db", "copy to: " + dbPath.string() + " succeed");
        } else {
            noRoom = copied.error().code == platform::ErrorCode::NoSpace;
            platform::logLine("db", copied.error().message);
        }
    }
    // The seed's copy is never replaced by an empty database (its tables would be missing for
    // good). While a full disk keeps it out, the queue works on the seed's tables in memory and
    // puts the seed in place once there is room; when it could not be copied for another reason,
    // the queue cannot open the file, and the next set-up copies the seed again.
    if (!seeded && !source.empty() && !noRoom) return TSRDatabaseQueue::databaseQueueWithPath(dbPath, false);
    ref = noRoom ? TSRDatabaseQueue::databaseQueueWithSeed(dbPath, source) : TSRDatabaseQueue::databaseQueueWithPath(dbPath);
    platform::ProcessState::registerReset("core.database." + name, [&ref] { closeQueue(ref); });
    return ref;
}

}  // namespace

std::shared_ptr<TSRDatabaseQueue> TSRSqdbConnection::setup() { return makeQueue(mainQueue(), "tessaro_db4"); }

std::shared_ptr<TSRDatabaseQueue> TSRSqdbConnection::userChatInfoDBSetup() {
    return makeQueue(chatInfoQueue(), "tessaro_chatInfo_db2");
}

void TSRSqdbConnection::close() { closeQueue(mainQueue()); }

void TSRSqdbConnection::userChatInfoDBClose() { closeQueue(chatInfoQueue()); }
