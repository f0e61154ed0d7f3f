#pragma once

#include "platform/foundation/Result.h"

#include <cstdint>
#include <filesystem>

namespace platform {

// A disk that has no room left for what is written. Every writer of the platform reports here
// (atomic file writes, copies, the message store): a write that fails for want of room
// (ErrorCode::NoSpace) tells the person once, by kDiskFullNotification, posted on the main loop
// (the application answers it with the system's alert), and logs one line: once a spell.
// Further failures stay quiet until some file is written on a disk with room again (a small write
// may still fit on a full one: room is more than a few small writes, on the disk and within the
// size the process may make a file), which ends the spell whatever failed in it, written again or
// not; the next failure for want of room is told anew. Failures of other kinds are the writer's
// own business. Any thread.
namespace disk {

inline constexpr const char* kDiskFullNotification = "TSRDiskFullNotification";

// The words the system shows for a full disk.
inline constexpr const char* kFullTitle = "储存空间已满";
inline constexpr const char* kFullMessage = "没有足够的空间存储新的内容，已存储的内容不受影响。请清理一些储存空间。";
inline constexpr const char* kFullButton = "好";

// `file` could not be written; answers whether it was for want of room.
bool writeFailed(const std::filesystem::path& file, const Error& error);
// `file` was written (whole).
void written(const std::filesystem::path& file);
// Whether a full disk has been told and not yet written past.
bool isFull();
// Whether the disk of `file` has room for more than a few small writes by this process, `bytes`
// more besides (its free space, and the size the process may make a file): what ends a spell. A
// writer that holds back while the disk is full asks this, with the size it would write, before it
// tries again.
bool hasRoom(const std::filesystem::path& file, std::uintmax_t bytes = 0);

}  // namespace disk

}  // namespace platform
