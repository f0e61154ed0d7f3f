#pragma once

#include "platform/foundation/KeptFile.h"

#include <filesystem>
#include <string_view>

// How every store a program keeps on SQLite (the IM client's message store, the client's own
// databases) follows the one rule of the files it keeps (platform::KeptFile): a store that cannot
// be read is told once a spell and left as it is, never written over; a damaged one is set aside,
// numbered, with its write-ahead log, and told, for the owner to make afresh. Main thread, before
// the owner opens the file.
namespace platform::sqlite {

// What the store must hold to be taken whole besides SQLite's own consistency: any table at all
// (a database made from a seed, whose tables the owner does not make), or nothing (an owner that
// makes its tables itself: an empty file is a new store).
enum class Holds { Anything, Tables };

// Opens `file` as its owner will and checks it: its header and tables read, no shorter than its
// header says, every page read (SQLite's quick check) when it is at most 16 MB, and holding what it
// must hold.
// - Nothing: there is no file (the owner makes one).
// - Whole: read whole; the owner opens it. So too when the disk has no room for what opening it
//   writes beside it: a full disk says nothing of the file, and the owner meets it as it does.
// - Damaged: not a database, damaged inside, or without what it must hold: set aside (numbered,
//   its "-wal" and "-shm" with it) and said, `afterwards` ending the log line; the owner makes
//   a fresh one in its place.
// - Unread: it could not be read (its mode, too many open files, an I/O error), or it is damaged
//   and could not be set aside: left as it is and said once a spell; the owner never writes over
//   it, and works without it until the next start (on a copy in memory).
struct Kept {
    KeptFile::Found found = KeptFile::Found::Nothing;
    std::filesystem::path setAside;   // where a damaged store was kept
};
Kept keptStore(const std::filesystem::path& file, std::string_view category, KeptFile::Audience audience,
               std::string_view afterwards, Holds holds = Holds::Anything);

}  // namespace platform::sqlite
