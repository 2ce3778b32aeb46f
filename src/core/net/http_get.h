#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace mosaicor {

struct HttpRequest {
    std::string host; // a name or a numeric address
    std::uint16_t port = 80;
    std::string target; // the path and query as sent; empty asks for "/"
};

struct HttpGetOptions {
    std::chrono::milliseconds timeout{5000}; // for the whole exchange, the name lookup included
    std::chrono::milliseconds poll{10};      // the longest wait between two calls of `idle`
    // Called while waiting, so the caller can repaint while it takes no user input.
    std::function<void()> idle;
};

// The largest answer taken, headers included; a version answer is a few bytes.
inline constexpr std::size_t kHttpMaxAnswer = 65536;

// One HTTP/1.0 GET: the body of a 200 answer. Nothing when the host is unknown or unreachable,
// the answer is not 200, has no end of headers or is larger than kHttpMaxAnswer, or the time
// runs out first.
std::optional<std::string> httpGet(const HttpRequest& request, const HttpGetOptions& options = {});

} // namespace mosaicor
