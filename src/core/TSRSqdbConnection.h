#pragma once

#include "core/TSRDatabaseQueue.h"

#include <memory>

// Hands out the one database queue of each of the client's two SQLite files in the
// Documents folder: the main database ("tessaro_db4.sqlite": profiles, friends, feed, mall,
// wish bottles, orchard counter) and the chat-info database ("tessaro_chatInfo_db2.sqlite").
// A queue is made on first use, copying the seed database from the bundle when the file is
// missing, and kept until it is closed or ProcessState::resetAll() closes it. A seed that a full
// disk keeps out is stood in for by its tables in memory until there is room
// (TSRDatabaseQueue::databaseQueueWithSeed). Main thread only.
class TSRSqdbConnection {
public:
    static std::shared_ptr<TSRDatabaseQueue> setup();
    static std::shared_ptr<TSRDatabaseQueue> userChatInfoDBSetup();
    // Close the queue and forget it (the next setup makes a new one), as reopening the client
    // would.
    static void close();
    static void userChatInfoDBClose();
};
