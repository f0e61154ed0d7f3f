/*
 * Runs HTTP transfers on one background thread that drives a single libcurl multi handle. start()
 * and cancel() only queue a transfer under m_ and wake that thread; run() swaps the queues out and
 * does the work. begin() sets up an easy handle whose callbacks write straight into the
 * CurlTransfer, and finish() copies out the outcome, gives the handles back and calls onDone.
 * active_ holds a reference to each transfer libcurl has raw pointers to, and it needs no lock
 * because only the transfer thread uses it, like idle_.
 */
#include "platform/net/CurlEngine.h"

#include "platform/foundation/Log.h"

#include "platform/modules/CurlLibrary.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <unistd.h>

namespace platform::net {

namespace {

// The casts to unsigned char matter: isspace and tolower are undefined for negative char values,
// which bytes above 127 can be. Input made only of spaces gives an empty string.
std::string lowerTrimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// "Text/HTML; charset=UTF-8" -> "text/html".
std::string bareContentType(std::string_view value) {
    // Without a semicolon find() gives npos, and substr then takes the whole value.
    return lowerTrimmed(value.substr(0, value.find(';')));
}

// libcurl hands over one header line per call, not null-terminated. Returning anything but the
// byte count would abort the transfer, so lines of no interest return n too.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlTransfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response begins (after a redirect or an interim 100): keep only the last one's.
        t->response.headers.clear();
        return n;
    }
    auto colon = line.find(':');
    // Skips the blank line that ends the headers, and lines with no name before the colon.
    if (colon == std::string_view::npos || colon == 0) return n;
    std::string name = lowerTrimmed(line.substr(0, colon));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    auto [it, inserted] = t->response.headers.emplace(std::move(name), std::string(value));
    // Names are lowercased, so "Vary: a" followed by "vary: b" ends as "vary" with "a, b". The
    // value still views libcurl's buffer, so the failed emplace did not consume it.
    if (!inserted) it->second.append(", ").append(value);
    return n;
}

// Called once the request has its connection, fresh or kept, just before it goes out.
int onConnection(void* user, char*, char*, int serverPort, int localPort) {
    auto* t = static_cast<CurlTransfer*>(user);
    // Both ports go into one atomic so that a reader on another thread cannot see them from two
    // different connections. Server port 443 and local port 50000 give 443 * 65536 + 50000 =
    // 29082448.
    t->connectionPorts.store(static_cast<std::uint32_t>(serverPort & 0xFFFF) << 16 |
                             static_cast<std::uint32_t>(localPort & 0xFFFF));
    return CURL_PREREQFUNC_OK;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlTransfer*>(user);
    const size_t n = size * count;
    if (t->fileDescriptor < 0) {
        t->response.body.append(data, n);
        return n;
    }
    size_t written = 0;
    while (written < n) {
        // write() may take fewer bytes than asked, so the loop goes on from what was written; an
        // interrupted call is simply repeated.
        ssize_t w = ::write(t->fileDescriptor, data + written, n - written);
        if (w < 0) {
            if (errno == EINTR) continue;
            t->fileWriteFailed = true;
            t->fileWriteErrno = errno;
            return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
        }
        written += static_cast<size_t>(w);
    }
    return n;
}

}  // namespace

// The descriptor is still open here when finish() never ran, as after a cancel. The file is
// removed through the error_code overload because a destructor must not throw.
CurlTransfer::~CurlTransfer() {
    if (fileDescriptor >= 0) ::close(fileDescriptor);
    if (!filePath.empty() && !committed) {
        std::error_code ec;
        std::filesystem::remove(filePath, ec);
    }
    // The easy handle, form and header list are released by the transfer thread; a transfer
    // only gets here with them still set when the process ends with it running (libcurl is
    // loaded then: it made them).
    if (!mime && !headerList && !easy) return;
    const modules::CurlLibrary& curl = **CurlEngine::library();
    if (mime) curl.curl_mime_free(static_cast<curl_mime*>(mime));
    if (headerList) curl.curl_slist_free_all(static_cast<curl_slist*>(headerList));
    if (easy) curl.curl_easy_cleanup(static_cast<CURL*>(easy));
}

Result<const modules::CurlLibrary*> CurlEngine::library() {
    auto library = modules::curlLibrary();
    static std::once_flag once;
    // The flag is used up only after a successful load, so a failed load does not prevent the
    // global set-up later. It must run before any other libcurl call here.
    if (library) std::call_once(once, [&] { (*library)->curl_global_init(CURL_GLOBAL_DEFAULT); });
    return library;
}

CurlEngine& CurlEngine::shared() {
    static CurlEngine engine;
    return engine;
}

CurlEngine::CurlEngine() : curl_(**library()) {
    multi_ = curl_.curl_multi_init();
    // At most four connections to one host at a time, as the platform's sessions allow; more
    // transfers wait their turn (their time-outs still run).
    curl_.curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, 4L);
}

// The order matters: the thread must have left run(), which detaches the remaining easy handles,
// before the multi handle is destroyed. With no transfer ever started there is no thread to join.
CurlEngine::~CurlEngine() {
    {
        std::lock_guard l(m_);
        stopping_ = true;
    }
    wake();
    if (thread_.joinable()) thread_.join();
    incoming_.clear();
    cancelling_.clear();
    curl_.curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// curl_multi_wakeup may be called from any thread. If the transfer thread is not polling at that
// moment, its next poll returns at once, so the wake-up is not lost.
void CurlEngine::wake() { curl_.curl_multi_wakeup(static_cast<CURLM*>(multi_)); }

void CurlEngine::start(std::shared_ptr<CurlTransfer> transfer) {
    std::call_once(threadOnce_, [this] { thread_ = std::thread([this] { run(); }); });
    {
        std::lock_guard l(m_);
        incoming_.push_back(std::move(transfer));
    }
    // Comes after the push: a wake-up used up before the transfer was queued could leave it
    // waiting for the poll to run out.
    wake();
}

void CurlEngine::cancel(const std::shared_ptr<CurlTransfer>& transfer) {
    // exchange() lets only the first cancel through. The flag is set before queueing, so run()
    // also skips a transfer that is still in incoming_.
    if (!transfer || transfer->cancelled.exchange(true)) return;
    {
        std::lock_guard l(m_);
        cancelling_.push_back(transfer);
    }
    wake();
}

// The caller must already have put the transfer in active_, since libcurl gets raw pointers into
// it. On false, whatever was created so far hangs on the transfer for release() to free.
bool CurlEngine::begin(const std::shared_ptr<CurlTransfer>& t) {
    // Handles are reused: a fresh one allocates its buffers again every time.
    CURL* easy = nullptr;
    if (!idle_.empty()) {
        easy = static_cast<CURL*>(idle_.back());
        idle_.pop_back();
        // Clears the options of the handle's previous transfer, among them pointers into that
        // transfer.
        curl_.curl_easy_reset(easy);
    } else {
        easy = curl_.curl_easy_init();
    }
    if (!easy) return false;
    t->easy = easy;
    // Lets run() find the transfer again from a finished easy handle.
    curl_.curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_.curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
    curl_.curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_.curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    // Addresses can come from server replies: only the web's own schemes, on redirects too.
    curl_.curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_.curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_.curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_.curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_.curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_.curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_.curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_.curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_.curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &onConnection);
    curl_.curl_easy_setopt(easy, CURLOPT_PREREQDATA, t.get());
    if (t->freshConnection) {
        curl_.curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        // FRESH_CONNECT alone would still leave the new connection in the pool for others.
        curl_.curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    }

    curl_slist* headers = nullptr;
    // Bodies go at once rather than after a "100 Continue" round trip.
    headers = curl_.curl_slist_append(headers, "Expect:");
    switch (t->kind) {
    case CurlTransfer::Kind::Post:
        headers = curl_.curl_slist_append(headers, ("Content-Type: " + t->contentType).c_str());
        curl_.curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl does not copy this buffer, so the body must stay unchanged until the transfer
        // ends. The explicit size allows null bytes in it.
        curl_.curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->body.data());
        curl_.curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        break;
    case CurlTransfer::Kind::Multipart: {
        curl_mime* mime = curl_.curl_mime_init(easy);
        // Stored at once so that release() frees the form even if adding the handle fails later.
        t->mime = mime;
        for (const auto& [name, value] : t->fields) {
            curl_mimepart* part = curl_.curl_mime_addpart(mime);
            curl_.curl_mime_name(part, name.c_str());
            curl_.curl_mime_data(part, value.data(), value.size());
        }
        for (const auto& f : t->files) {
            curl_mimepart* part = curl_.curl_mime_addpart(mime);
            curl_.curl_mime_name(part, f.name.c_str());
            curl_.curl_mime_filename(part, f.fileName.c_str());
            if (!f.mimeType.empty()) curl_.curl_mime_type(part, f.mimeType.c_str());
            curl_.curl_mime_data(part, f.data.data(), f.data.size());
        }
        curl_.curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
        break;
    }
    case CurlTransfer::Kind::Get:
        curl_.curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        break;
    }
    // The list is not copied by libcurl either; it has to live until the handle is done with it.
    t->headerList = headers;
    curl_.curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    return curl_.curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) == CURLM_OK;
}

// Detaches the easy handle first, because it refers to the form and the header list freed below.
// Each pointer is nulled, so neither a second call nor the destructor frees it again. With eight
// handles already idle, the next one is destroyed.
void CurlEngine::release(CurlTransfer* t) {
    if (t->easy) {
        curl_.curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(t->easy));
        if (idle_.size() < kIdleHandles) idle_.push_back(t->easy);
        else curl_.curl_easy_cleanup(static_cast<CURL*>(t->easy));
        t->easy = nullptr;
    }
    if (t->mime) {
        curl_.curl_mime_free(static_cast<curl_mime*>(t->mime));
        t->mime = nullptr;
    }
    if (t->headerList) {
        curl_.curl_slist_free_all(static_cast<curl_slist*>(t->headerList));
        t->headerList = nullptr;
    }
}

void CurlEngine::finish(CurlTransfer* t, int code) {
    CURL* easy = static_cast<CURL*>(t->easy);
    long status = 0;
    curl_.curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    char* type = nullptr;
    // The string belongs to the easy handle, so it is copied before release(); it stays null when
    // the reply had no content type.
    curl_.curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
    t->response.status = static_cast<int>(status);
    t->response.contentType = type ? bareContentType(type) : std::string();
    t->curlCode = code;
    if (code != CURLE_OK) t->curlMessage = t->errorBuffer[0] ? t->errorBuffer : curl_.curl_easy_strerror(CURLcode(code));
    if (t->fileDescriptor >= 0) {
        // Data is flushed before success is reported, so a full disk can still turn up here as a
        // write failure. A failed transfer skips the flush.
        if (code == CURLE_OK && ::fdatasync(t->fileDescriptor) != 0) t->fileWriteFailed = true, t->fileWriteErrno = errno;
        if (::close(t->fileDescriptor) != 0) t->fileWriteFailed = true, t->fileWriteErrno = errno;
        // Keeps the destructor from closing the same number again, which may by then belong to
        // another file.
        t->fileDescriptor = -1;
    }
    release(t);

    auto it = active_.find(t);
    // Holds the transfer through the erase, which could otherwise drop the last reference before
    // onDone gets it.
    std::shared_ptr<CurlTransfer> keep = std::move(it->second);
    active_.erase(it);
    if (!keep->cancelled.load() && keep->onDone) keep->onDone(keep);
}

void CurlEngine::run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    for (;;) {
        std::vector<std::shared_ptr<CurlTransfer>> adding, cancelling;
        {
            std::lock_guard l(m_);
            if (stopping_) break;
            // Swapping keeps the lock short and lets onDone call start() or cancel() without
            // deadlock.
            adding.swap(incoming_);
            cancelling.swap(cancelling_);
        }
        for (auto& t : cancelling) {
            auto it = active_.find(t.get());
            if (it == active_.end()) continue;  // finished already, or not begun yet
            release(t.get());
            active_.erase(it);
        }
        for (auto& t : adding) {
            if (t->cancelled.load()) continue;
            active_.emplace(t.get(), t);
            if (!begin(t)) {
                logLine("net", "could not start a transfer");
                t->curlCode = CURLE_FAILED_INIT;
                t->curlMessage = "could not start the transfer";
                // Handles are freed before onDone hears of the failure; the list being walked
                // still keeps the transfer alive.
                release(t.get());
                active_.erase(t.get());
                if (t->onDone) t->onDone(t);
            }
        }
        // Dropping the lists here (not at the next turn) releases cancelled transfers at once.
        adding.clear();
        cancelling.clear();

        int running = 0;
        curl_.curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_.curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CurlTransfer* t = nullptr;
            curl_.curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            // The message is invalid once finish() removes the handle, so the result is passed by
            // value.
            if (t) finish(t, msg->data.result);
        }
        // Sleeps until there is socket activity, a wake-up or a libcurl timer, and for at most one
        // second.
        curl_.curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Transfers still running at shutdown end without onDone. The idle handles are destroyed
    // afterwards because release() may add to them.
    for (auto& [raw, t] : active_) release(raw);
    active_.clear();
    for (void* easy : idle_) curl_.curl_easy_cleanup(static_cast<CURL*>(easy));
    idle_.clear();
}

}  // namespace platform::net
