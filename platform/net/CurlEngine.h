#pragma once

#include "platform/net/HttpClient.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::modules {
struct CurlLibrary;
}

namespace platform::net {

// One HTTP transfer as the transfer thread sees it. The main thread fills the request part and
// hands it to CurlEngine::start(); from then on only the transfer thread touches it until
// `onDone` has been called, after which the result part is read on the main thread.
// Internal to platform/net.
struct CurlTransfer {
    enum class Kind { Post, Multipart, Get };

    // The request.
    Kind kind = Kind::Post;
    std::string url;
    std::string body;          // Post: the encoded body
    std::string contentType;   // Post: the request's content type
    Form fields;               // Multipart: text parts in order
    std::vector<FilePart> files;   // Multipart: file parts after the text parts
    // Get with a file: the reply body is written here (an open descriptor of `filePath`);
    // without one it is kept in `response.body`. The file is removed when the transfer goes
    // unless `committed` was set.
    int fileDescriptor = -1;
    std::filesystem::path filePath;
    bool committed = false;
    // On a connection made for this transfer alone and closed after it (never a kept one, on
    // which a request found dead is sent again).
    bool freshConnection = false;

    // The result, valid once `onDone` ran.
    int curlCode = 0;          // CURLcode; 0 is success
    std::string curlMessage;
    HttpResponse response;
    bool fileWriteFailed = false;
    int fileWriteErrno = 0;   // why, as the system said

    // Runs on the transfer thread when the transfer ends by itself (not after cancel()).
    std::function<void(const std::shared_ptr<CurlTransfer>&)> onDone;

    // Set by cancel(); the transfer thread then drops the transfer without calling onDone.
    std::atomic<bool> cancelled{false};

    // The connection the request last went out on, as (local port, server port), set on the
    // transfer thread as it is about to go; (0, 0) before that. A request sent again on a fresh
    // connection (a redirect, a kept connection found dead) changes it.
    std::pair<int, int> connection() const {
        const std::uint32_t both = connectionPorts.load();
        return {static_cast<int>(both & 0xFFFF), static_cast<int>(both >> 16)};
    }
    std::atomic<std::uint32_t> connectionPorts{0};   // server port << 16 | local port

    CurlTransfer() = default;
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;
    ~CurlTransfer();

    // Transfer-thread state.
    void* easy = nullptr;
    void* mime = nullptr;
    void* headerList = nullptr;
    char errorBuffer[256] = {};
};

// The process's transfer thread: one libcurl multi handle serving every HttpClient, so
// connections are reused across clients. start() and cancel() are safe from any thread;
// completions are reported on the transfer thread through CurlTransfer::onDone. The thread
// starts with the first transfer and stops when the process ends.
class CurlEngine {
public:
    // The engine; only once library() has loaded libcurl.
    static CurlEngine& shared();
    // libcurl, loaded and its global state set up on the first call (for URL parsing before
    // any transfer too); an error when it cannot be loaded.
    static Result<const modules::CurlLibrary*> library();

    void start(std::shared_ptr<CurlTransfer> transfer);
    // The transfer stops as soon as the transfer thread sees it; onDone will not be called.
    void cancel(const std::shared_ptr<CurlTransfer>& transfer);

    CurlEngine(const CurlEngine&) = delete;
    CurlEngine& operator=(const CurlEngine&) = delete;
    ~CurlEngine();

private:
    CurlEngine();
    void run();
    void wake();
    bool begin(const std::shared_ptr<CurlTransfer>& t);
    void finish(CurlTransfer* t, int code);
    void release(CurlTransfer* t);

    const modules::CurlLibrary& curl_;
    void* multi_ = nullptr;
    std::mutex m_;
    std::vector<std::shared_ptr<CurlTransfer>> incoming_;
    std::vector<std::shared_ptr<CurlTransfer>> cancelling_;
    bool stopping_ = false;
    std::once_flag threadOnce_;
    std::thread thread_;
    // Transfer thread only.
    static constexpr std::size_t kIdleHandles = 8;
    std::unordered_map<CurlTransfer*, std::shared_ptr<CurlTransfer>> active_;
    std::vector<void*> idle_;   // easy handles kept for reuse
};

}  // namespace platform::net
