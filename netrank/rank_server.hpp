// Which ranking server the game talks to. The built-in default is the local server of
// tools/rankserver; ZUBAKKO_RANK_URL, when set, points the game at another one:
//   ftp://USER:PASSWORD@HOST:PORT/FOLDER        active mode
//   ftp://USER:PASSWORD@HOST:PORT/FOLDER?passive=1
// USER, PASSWORD and FOLDER may be percent-encoded; FOLDER is relative to the login folder.
#pragma once

#include <cstdint>
#include <string>

namespace zb {

struct RankServer {
    std::string host, user, password;
    int32_t port = 21;
    bool passive = false;
    std::string directory;  // relative to the login directory

    // "HOST:PORT/FOLDER", for messages (never the password).
    std::string Where() const;
};

inline constexpr const char* kRankUrlVariable = "ZUBAKKO_RANK_URL";

// Reads a ranking server URL. False, with the reason in `why`, for anything else.
bool ParseRankUrl(const std::string& url, RankServer& server, std::string& why);

// The server this build talks to by default (the ZB_RANK_URL build option).
RankServer BuiltInRankServer();

// ZUBAKKO_RANK_URL when it is set, else the built-in server. A URL that can't be read is
// reported on standard error once and the built-in server is used.
RankServer RankServerInUse();

}  // namespace zb
