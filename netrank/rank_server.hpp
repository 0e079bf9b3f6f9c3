// Which ranking server the game talks to. The built-in default is the local server of
// tools/rankserver; ZUBAKKO_RANK_URL, when set, points the game at another one:
//   ftp://USER:PASSWORD@HOST:PORT/FOLDER        active mode
//   ftp://USER:PASSWORD@HOST:PORT/FOLDER?passive=1
//   ftp://...?tls=1               explicit TLS (AUTH TLS); refused in clear if the server says no
//   ftps://USER:PASSWORD@HOST:PORT/FOLDER   implicit TLS, port 990 unless given
//   ...&cafile=PATH               trust the certificates in PATH instead of the system's
// Options are joined with "&". USER, PASSWORD, FOLDER and PATH may be percent-encoded; FOLDER is
// relative to the login folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ftp/ftp_port.hpp"

namespace zb {

struct RankServer {
    std::string host, user, password;
    int32_t port = 21;
    bool passive = false;
    std::string directory;  // relative to the login directory
    FtpTls tls = FtpTls::None;
    std::string caFile{};  // empty: the system's certificate store

    // "HOST:PORT/FOLDER", for messages (never the password).
    std::string Where() const;
};

inline constexpr const char* kRankUrlVariable = "ZUBAKKO_RANK_URL";

// Reads a ranking server URL. False, with the reason in `why`, for anything else.
bool ParseRankUrl(const std::string& url, RankServer& server, std::string& why);

// The server this build talks to by default (the ZB_RANK_URL build option).
RankServer BuiltInRankServer();

// What failed in an exchange with the server, as one line on standard error:
// "zubakko: ranking server HOST:PORT/FOLDER: WHAT[: PROBLEM]".
void ReportRankFailure(const RankServer& server, const std::string& what,
                       const std::string& problem = "");

// ZUBAKKO_RANK_URL when it is set, else the built-in server. A URL that can't be read is
// reported on standard error once and the built-in server is used.
RankServer RankServerInUse();

}  // namespace zb
