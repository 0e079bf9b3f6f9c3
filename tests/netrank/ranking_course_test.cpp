// The ranking course around play, on the headless window against a real ranking server: the name
// entry, the display, the session after play, its failures, and other players' uploads.
#include "frontend/ranking_course.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/screen_stack.hpp"
#include "core/songs.hpp"
#include "frontend/title_screen.hpp"
#include "netrank/netrank_display.hpp"
#include "netrank/netrank_entry.hpp"
#include "netrank/netrank_file.hpp"
#include "netrank/netrank_format.hpp"
#include "netrank/netrank_session.hpp"
#include "netrank/netrank_transfer.hpp"
#include "netrank/rank_name.hpp"
#include "platform/headless/headless.hpp"
#include "platform/pad_inputs.hpp"
#include "platform/sjis_text.hpp"
#include "tests/netrank/ftp_test_server.hpp"

namespace zb {
namespace {

namespace fs = std::filesystem;

std::string ToLf(std::string s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return out;
}

class RankingCourseTest : public ::testing::Test {
  protected:
    RankingCourseTest() : local_("course_local"), home_("course_home"), hp_(local_.Str() + "/") {
        for (int i = 0; i < kSongCount; ++i) game_.SongTitles[size_t(i)] = SongTitle(i);
        game_.ScreenState = Screen::Title;
        hp_.window.onYield = [this] { Watch(); };
    }
    ~RankingCourseTest() override { unsetenv(kRankUrlVariable); }

    void UseServer(std::vector<std::string> args) {
        server_ = std::make_unique<test::ServerProcess>(args);
        PointAt(server_->Port());
    }
    void PointAt(int port, const std::string& folder = "public_html/rurederadi") {
        const std::string url = "ftp://" + std::string(test::kUser) + ":" + test::kPassword +
                                "@127.0.0.1:" + std::to_string(port) + "/" + folder;
        setenv(kRankUrlVariable, url.c_str(), 1);
    }
    fs::path Folder() const { return home_.Path() / "public_html/rurederadi"; }
    RankingTables ServerTables() const {
        RankingTables t;
        ParseNetRankLine(t, FirstLine(test::ReadFileBytes(Folder() / "netrank.dat")));
        return t;
    }
    void SetServerTables(const RankingTables& t) {
        fs::create_directories(Folder());
        test::WriteFileBytes(Folder() / "netrank.dat", ToLf(FormatNetRankFile(t)));
    }
    std::string Listing() const {
        std::string names;
        for (const auto& e : fs::directory_iterator(Folder()))
            names += e.path().filename().string() + " ";
        return names;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : hp_.dialogs.shown)
            if (b.kind == "MessageBox") texts.push_back(b.text);
        return texts;
    }

    // The title's ネットワーク: the name, the download and the display, until the course's song
    // select has been up for half a second without a pick (the run stops there), or anything but
    // song select follows it.
    void RunRankingCourse() {
        stopAtSongSelect_ = true;
        songSelectAt_ = -1;
        try {
            RunScreen(game_, std::make_unique<RankingCourseScreen>());
        } catch (const ProgramEnd&) {
        }
        stopAtSongSelect_ = false;
    }
    // The session after play, with its display, until it is over; how it ended. A close
    // request asks as the game does.
    NetRankSessionEnd Session(NetRankCourseResult result, RankLockTimes lock = {}) {
        struct Told : NetRankSessionScreen {
            using NetRankSessionScreen::NetRankSessionScreen;
            NetRankSessionEnd* out = nullptr;
            ~Told() override { *out = end; }
        };
        NetRankSessionEnd end = NetRankSessionEnd::Stopped;
        auto screen = std::make_unique<Told>(result, lock);
        screen->out = &end;
        ScreenStack stack(game_);  // no title under it: the session's end empties the stack
        stack.closeRequested = [this] { AskExitAndEnd(game_); };
        stack.Push(game_, std::move(screen));
        stack.Run();
        return end;
    }

    // Every caption of Label(5) and every screen state, as the player saw them in turn; a click
    // on the ranking display once it is up.
    void Watch() {
        // While the ranking's worker talks to the server, the virtual clock keeps to the real one.
        if (game_.ScreenState == Screen::NetRank)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::string& c = game_.form.Label[5].Caption;
        if (captions_.empty() || captions_.back() != c) captions_.push_back(c);
        const std::string state(ScreenName(game_.ScreenState));
        if (states_.empty() || states_.back() != state) states_.push_back(state);
        const double now = game_.platform.clock.Now();
        if (game_.ScreenState == Screen::SongSelect && songSelectAt_ < 0) songSelectAt_ = now;
        if (stopAtSongSelect_ && songSelectAt_ >= 0 &&
            (game_.ScreenState != Screen::SongSelect || now >= songSelectAt_ + 0.5))
            throw ProgramEnd{};
        if (game_.ScreenState != Screen::NetRankDisplay) {  // no display waits for its click
            clicked_ = false;
        } else if (!clicked_ && now >= clickAfter_) {
            displayed_.push_back(game_.form.Label[1].Caption + game_.form.Label[2].Caption);
            if (enterOnDisplay_) {  // held a fifth of a second, as a player's press
                hp_.keyboard.At(now + 0.05, vk::Enter, true);
                hp_.keyboard.At(now + 0.25, vk::Enter, false);
            } else {
                hp_.window.Click(ClickSource::Form, 0);
            }
            clicked_ = true;
        }
        if (onWatch_) onWatch_();
    }
    bool Saw(const std::string& caption) const {
        return std::find(captions_.begin(), captions_.end(), caption) != captions_.end();
    }
    bool Shown(const std::string& state) const {
        return std::find(states_.begin(), states_.end(), state) != states_.end();
    }

    test::TempDir local_, home_;
    headless::HeadlessPlatform hp_;
    Game game_{test::WithCurl(hp_)};
    std::unique_ptr<test::ServerProcess> server_;
    std::vector<std::string> captions_, states_, displayed_;
    bool clicked_ = false, stopAtSongSelect_ = false;
    bool enterOnDisplay_ = false;  // the display is ended by the keyboard's Enter, not a click
    double clickAfter_ = 0, songSelectAt_ = -1;
    std::function<void()> onWatch_;
};

TEST(RankServerUrl, ReadsEveryPartAndRefusesTheRest) {
    RankServer s;
    std::string why;
    ASSERT_TRUE(ParseRankUrl("ftp://u%40x:p%3Aw@example.net:2121/a/b%20c/?passive=1", s, why));
    EXPECT_EQ(s.user, "u@x");
    EXPECT_EQ(s.password, "p:w");
    EXPECT_EQ(s.host, "example.net");
    EXPECT_EQ(s.port, 2121);
    EXPECT_EQ(s.directory, "a/b c");
    EXPECT_TRUE(s.passive);
    ASSERT_TRUE(ParseRankUrl("FTP://[::1]/", s, why));
    EXPECT_EQ(s.host, "::1");
    EXPECT_EQ(s.port, 21);
    EXPECT_EQ(s.user, "");
    EXPECT_FALSE(s.passive);
    for (const char* bad : {"http://h/", "ftp://", "ftp://h:0/", "ftp://h:99999/", "ftp://h:x/",
                            "ftp://h/?active=1", "ftp://h/a%0D%0ADELE%20x", "ftp://u@/"}) {
        EXPECT_FALSE(ParseRankUrl(bad, s, why)) << bad;
        EXPECT_FALSE(why.empty());
    }
    // The variable overrides the built-in local server (on a port that needs no root).
    EXPECT_GE(BuiltInRankServer().port, 1024);
    setenv(kRankUrlVariable, "ftp://a:b@10.1.2.3:4321/x", 1);
    EXPECT_EQ(RankServerInUse().Where(), "10.1.2.3:4321/x");
    setenv(kRankUrlVariable, "nonsense", 1);
    EXPECT_EQ(RankServerInUse().Where(), BuiltInRankServer().Where());
    unsetenv(kRankUrlVariable);
}

TEST_F(RankingCourseTest, NamesTheRankingCannotHoldAreRefused) {
    EXPECT_TRUE(ValidRankName("123456789012"));
    EXPECT_TRUE(ValidRankName("ＡＢＣＤＥＦＧＨＩＪＫＬ"));  // full-width characters count one
    EXPECT_TRUE(ValidRankName("ｽﾞﾊﾞｯｺ〜"));
    for (const std::string name : {"", "1234567890123", "ＡＢＣＤＥＦＧＨＩＪＫＬＭ", ":name",
                                   "na;me", "ok😀", "♪♫", "two\r\nlines", "\xff\xfe"}) {
        hp_.dialogs.inputs.push_back(name);
        EXPECT_EQ(NetRankNameEntry(game_), NetRankEntryEnd::NameRefused) << name;
        EXPECT_EQ(hp_.dialogs.shown.back().text, "名前入力が不正です。");
        EXPECT_EQ(game_.ranking.NetPlayerName, "");
        EXPECT_EQ(game_.ScreenState, Screen::Title);
    }
    // A cancelled box (the scripted box answers "" once its inputs run out) is refused too.
    EXPECT_EQ(NetRankNameEntry(game_), NetRankEntryEnd::NameRefused);
    EXPECT_EQ(hp_.dialogs.shown[0].kind, "InputBox");
    EXPECT_EQ(hp_.dialogs.shown[0].title, "名前の入力");
}

TEST_F(RankingCourseTest, DisplayPagesWrapAndAHeldKeyStepsEvery200Ms) {
    for (int k = 0; k < 50; ++k) {
        game_.ranking.NetTotalScore[size_t(k)] = 1000 - k;
        game_.ranking.NetTotalName[size_t(k)] = "p" + std::to_string(k + 1);
        game_.ranking.NetSongName[9][size_t(k)] = "t" + std::to_string(k + 1);
    }
    auto& keys = hp_.keyboard;
    keys.At(0.0, vk::Up, true), keys.At(0.0, vk::Up, false);          // before the display
    keys.At(0.05, vk::Left, true), keys.At(0.10, vk::Left, false);    // page 0 -> 10
    keys.At(0.50, vk::Right, true), keys.At(0.55, vk::Right, false);  // 10 -> 0
    keys.At(0.90, vk::Up, true), keys.At(0.95, vk::Up, false);        // block 0 -> 4
    keys.At(1.30, vk::Down, true), keys.At(1.3001, vk::Down, false);  // 4 -> 0, a quick tap
    keys.At(2.00, vk::Right, true), keys.At(3.00, vk::Right, false);  // held for a second
    std::vector<std::string> seen;  // page title and first line, at each change
    onWatch_ = [&] {
        const std::string& body = game_.form.Label[1].Caption;
        const std::string now = game_.form.Label[0].Caption + "|" + body.substr(0, body.find('\r'));
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    };
    clickAfter_ = 3.5;
    RunScreen(game_, std::make_unique<NetRankDisplayScreen>(true));
    EXPECT_GE(hp_.clock.Now(), 3.5);
    EXPECT_EQ(states_.back(), "ネットランク表示");
    EXPECT_EQ(game_.form.BackColor, colors::Black);
    ASSERT_GE(seen.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 6),
              (std::vector<std::string>{
                  "総合ランキング|1位:1000点　p1 ＦＦ４・ＦＦ４", "トルコ行進曲|1位:0点　t1",
                  "総合ランキング|1位:1000点　p1 ＦＦ４・ＦＦ４",
                  "総合ランキング|41位:960点　p41 ＦＦ４・ＦＦ４",
                  "総合ランキング|1位:1000点　p1 ＦＦ４・ＦＦ４", "ＦＦ４バトル２|1位:0点　"}));
    EXPECT_GE(seen.size() - 5, 4u);  // a second's hold pages about five times, not hundreds
    EXPECT_LE(seen.size() - 5, 6u);
    ASSERT_EQ(displayed_.size(), 1u);
    EXPECT_NE(displayed_[0].find("画面クリックで次の画面"), std::string::npos);
}

TEST_F(RankingCourseTest, APadPagesTheDisplayAndItsOkGoesOnAsAClick) {
    auto& keys = hp_.keyboard;
    keys.PlugAt(0.0, {0, "0300000000f000000100000000000000", "USB drum", false});
    const int left = pad::Code(0, pad::RawHat(0, 3)), ok = pad::Code(0, pad::RawButton(0));
    keys.At(0.05, left, true), keys.At(0.10, left, false);  // page 0 -> 10
    keys.At(0.50, ok, true), keys.At(0.55, ok, false);
    std::vector<std::string> titles;
    onWatch_ = [&] {
        if (titles.empty() || titles.back() != game_.form.Label[0].Caption)
            titles.push_back(game_.form.Label[0].Caption);
    };
    clickAfter_ = 30;
    RunScreen(game_, std::make_unique<NetRankDisplayScreen>(true));
    EXPECT_LT(hp_.clock.Now(), 1.0);
    EXPECT_EQ(titles, (std::vector<std::string>{"総合ランキング", "トルコ行進曲"}));
}

TEST_F(RankingCourseTest, FromTheNameToTheStoredCourseAndTheDisplayAfterPlay) {
    RankingTables t;
    for (int k = 0; k < 50; ++k) {
        t.NetTotalScore[size_t(k)] = k < 2 ? 900000 - k : 1000 - k;
        t.NetTotalName[size_t(k)] = "先客" + std::to_string(k);
        t.NetSongScore[7][size_t(k)] = 999999 - k;
        t.NetSongName[7][size_t(k)] = "雲" + std::to_string(k);
    }
    SetServerTables(t);
    UseServer(test::RankServerArgs(home_.Str()));

    // The display before play is ended by the keyboard's Enter: the course's song select comes
    // up and waits for its pick, the Enter let go by then.
    hp_.dialogs.inputs.push_back("ズバッコ");
    enterOnDisplay_ = true;
    onWatch_ = [&] {
        if (hp_.clock.Now() > 30) throw ProgramEnd{};  // the display never ended
    };
    RunRankingCourse();
    enterOnDisplay_ = false;
    onWatch_ = nullptr;
    EXPECT_EQ(states_, (std::vector<std::string>{"ネットランク", "ネットランク表示", "曲選択"}));
    ASSERT_EQ(displayed_.size(), 1u);
    EXPECT_EQ(displayed_[0].substr(0, displayed_[0].find('\r')),
              "1位:900000点　先客0 ＦＦ４・ＦＦ４");
    EXPECT_EQ(test::ReadFileBytes(local_.Path() / "netrank.dat"),
              "\r\n");  // emptied after the read

    // The course: 4 then 7, 150000 + 100000 in all: third in total, first for song 4, no place
    // for song 7.
    EXPECT_EQ(Session({150000, 100000, 4, 7}), NetRankSessionEnd::Stored);
    EXPECT_EQ(game_.form.Label[5].FontSize, 18);
    EXPECT_TRUE(
        Saw("総合3位にランクインしました。\r\n"
            "ラクダに揺られて の1位にランクインしました。\r\n"
            "雲の上からにランクインできませんでした。\r\n"
            "サーバーに接続中…"));
    EXPECT_EQ(captions_.back(), kRankStored);
    ASSERT_EQ(displayed_.size(), 2u);
    EXPECT_NE(displayed_[1].find("3位:250000点　ズバッコ ラクダ・雲の上"), std::string::npos);
    EXPECT_NE(displayed_[1].find("画面クリックでタイトル画面"), std::string::npos);

    const RankingTables stored = ServerTables();
    EXPECT_EQ(stored.NetTotalName[2], "ズバッコ");
    EXPECT_EQ(stored.NetTotalSongs[2], (std::array<int16_t, 2>{4, 7}));
    EXPECT_EQ(stored.NetSongName[4][0], "ズバッコ");
    EXPECT_EQ(stored.NetSongName[7][49], "雲49");
    EXPECT_EQ(Listing(), "netrank.dat ");
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(RankingCourseTest, NoEntryIsLostToAnotherUploadOrAnAbandonedLock) {
    SetServerTables(RankingTables{});
    fs::create_directory(Folder() / kRankLockName);  // left by a game that died
    UseServer(test::RankServerArgs(home_.Str()));
    game_.ranking.NetPlayerName = "わたし";
    // Another player's upload lands between this player's download and upload.
    bool uploaded = false;
    onWatch_ = [&] {
        if (uploaded || game_.form.Label[5].Caption.find("位に") == std::string::npos) return;
        RankingTables other = ServerTables();
        InsertTotalEntry(other, 500000, "あなた", 1, 2);
        InsertSongEntry(other, 1, 300000, "あなた");
        SetServerTables(other);
        uploaded = true;
    };
    // The worker waits for the lock on the real clock: shorter times here.
    const RankLockTimes lock{1500, 6000};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Session({200000, 100000, 1, 2}, lock), NetRankSessionEnd::Stored);
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(lock.abandonedMs));  // the lock's wait
    // The message was made again for the newer ranking.
    EXPECT_TRUE(
        Saw("総合2位にランクインしました。\r\n決戦　パート２ の2位にランクインしました。\r\n"
            "サドンデス の1位にランクインしました。\r\nサーバーに接続中…"));
    const RankingTables stored = ServerTables();
    EXPECT_EQ(stored.NetTotalName[0], "あなた");
    EXPECT_EQ(stored.NetTotalName[1], "わたし");
    EXPECT_EQ(stored.NetTotalName[2], "");  // inserted once
    EXPECT_EQ(stored.NetSongName[1][1], "わたし");
    EXPECT_EQ(stored.NetSongName[2][0], "わたし");
    EXPECT_EQ(Listing(), "netrank.dat ");
}

TEST_F(RankingCourseTest, FailuresAreToldAndNothingUnstoredIsShown) {
    game_.ranking.NetPlayerName = "しっぱい";
    // The server is down: before play and after play (where the player declines to send again).
    PointAt(test::ClosedPort());
    hp_.dialogs.inputs.push_back("しっぱい");
    RunRankingCourse();
    EXPECT_EQ(states_.back(), "ネットランク");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"12029\r\nエラーが発生しています。",
                                                    "サーバーの接続に失敗しました。"}));
    EXPECT_EQ(Session({1, 2, 0, 1}), NetRankSessionEnd::DownloadFailed);
    EXPECT_EQ(BoxTexts().back(), kRankRetry);
    EXPECT_EQ(hp_.dialogs.shown.back().buttons, MsgButtons::YesNo);
    EXPECT_EQ(captions_.back(), kRankTransferError);

    // A file that is not a ranking.
    fs::create_directories(Folder());
    test::WriteFileBytes(Folder() / "netrank.dat", "<html>maintenance</html>\n");
    UseServer(test::RankServerArgs(home_.Str()));
    EXPECT_EQ(Session({1, 2, 0, 1}), NetRankSessionEnd::DownloadFailed);
    EXPECT_EQ(BoxTexts().rbegin()[1], "13\r\nサーバーのファイルはランキングではありません。");
    EXPECT_EQ(captions_.back(), kRankTransferError);
    EXPECT_EQ(test::ReadFileBytes(local_.Path() / "netrank.dat"), "\r\n");

    // A run-time error in the session (a total beyond 32 bits) ends it like a failed exchange.
    SetServerTables(RankingTables{});
    const std::string before = test::ReadFileBytes(Folder() / "netrank.dat");
    EXPECT_EQ(Session({2000000000, 2000000000, 0, 1}), NetRankSessionEnd::Stopped);
    EXPECT_EQ(captions_.back(), kRankTransferError);
    EXPECT_EQ(test::ReadFileBytes(Folder() / "netrank.dat"), before);

    // A server that refuses the upload: no success text, no display of what it doesn't hold.
    UseServer({test::FaultScript(), "nostore", home_.Str()});
    EXPECT_EQ(Session({1, 2, 0, 1}), NetRankSessionEnd::NotStored);
    EXPECT_EQ(BoxTexts().rbegin()[1].substr(0, 10), "12003\r\n553");
    EXPECT_EQ(BoxTexts().back(), kRankRetry);
    EXPECT_EQ(captions_.back(), kRankNotSent);
    EXPECT_FALSE(Saw(kRankStored));
    EXPECT_FALSE(Shown("ネットランク表示"));
    EXPECT_EQ(test::ReadFileBytes(Folder() / "netrank.dat"), before);
    EXPECT_EQ(Listing(), "netrank.dat ");
}

TEST_F(RankingCourseTest, AShorterRankingIsStoredInTheFullLayoutAndACutOneIsRefused) {
    const std::string shorter = Utf8ToSjis("300000:甲:0:1:200000:乙:2:3:100000:丙:4:5:;") + "\r\n";
    fs::create_directories(Folder());
    test::WriteFileBytes(Folder() / "netrank.dat", shorter);
    UseServer(test::RankServerArgs(home_.Str()));
    game_.ranking.NetPlayerName = "ズバッコ";
    game_.ranking.NetTotalName[5] = "前の表";  // left from an earlier ranking
    EXPECT_EQ(Session({150000, 100000, 4, 7}), NetRankSessionEnd::Stored);
    EXPECT_TRUE(
        Saw("総合2位にランクインしました。\r\n"
            "ラクダに揺られて の1位にランクインしました。\r\n"
            "雲の上から の1位にランクインしました。\r\nサーバーに接続中…"));

    // One line of 21 segments of 50 records, nothing but the three and the player in it.
    const std::string stored = test::ReadFileBytes(Folder() / "netrank.dat");
    EXPECT_EQ(std::count(stored.begin(), stored.end(), '\n'), 1);
    EXPECT_EQ(std::count(stored.begin(), stored.end(), ';'), 21);
    EXPECT_EQ(std::count(stored.begin(), stored.end(), ':'), 4 * 50 + 20 * 2 * 50);
    const RankingTables t = ServerTables();
    EXPECT_EQ(stored, ToLf(FormatNetRankFile(t)));
    const std::vector<std::string> names = {"甲", "ズバッコ", "乙", "丙"};
    const std::vector<int32_t> scores = {300000, 250000, 200000, 100000};
    const std::vector<std::array<int16_t, 2>> songs = {{0, 1}, {4, 7}, {2, 3}, {4, 5}};
    for (size_t j = 0; j < 50; ++j) {
        EXPECT_EQ(t.NetTotalName[j], j < 4 ? names[j] : "") << j;
        EXPECT_EQ(t.NetTotalScore[j], j < 4 ? scores[j] : 0) << j;
        EXPECT_EQ(t.NetTotalSongs[j], (j < 4 ? songs[j] : std::array<int16_t, 2>{})) << j;
        for (size_t s = 0; s < 20; ++s)
            EXPECT_EQ(t.NetSongName[s][j], j == 0 && (s == 4 || s == 7) ? "ズバッコ" : "");
    }
    EXPECT_EQ(t.NetSongScore[4][0] + t.NetSongScore[7][0], 250000);
    EXPECT_TRUE(BoxTexts().empty());

    // The same file cut in the middle of a record: refused, and the server's file kept.
    const std::string cut = shorter.substr(0, shorter.find(':', 20));
    test::WriteFileBytes(Folder() / "netrank.dat", cut);
    EXPECT_EQ(Session({150000, 100000, 4, 7}), NetRankSessionEnd::DownloadFailed);
    EXPECT_EQ(BoxTexts().front(), std::string("12030\r\n") + kCutShortText);
    EXPECT_EQ(captions_.back(), kRankTransferError);
    EXPECT_EQ(test::ReadFileBytes(Folder() / "netrank.dat"), cut);
    EXPECT_EQ(Listing(), "netrank.dat ");
}

TEST_F(RankingCourseTest, AFolderThatCannotBeEnteredLeavesTheExchangeInTheLoginFolder) {
    SetServerTables(RankingTables{});
    RankingTables login;
    login.NetTotalScore[0] = 500000;
    login.NetTotalName[0] = "ログイン";
    test::WriteFileBytes(home_.Path() / "netrank.dat", ToLf(FormatNetRankFile(login)));
    UseServer(test::RankServerArgs(home_.Str()));
    PointAt(server_->Port(), "public_html/nowhere");
    game_.ranking.NetPlayerName = "わたし";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Session({200000, 100000, 1, 2}), NetRankSessionEnd::Stored);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("can't enter the folder public_html/nowhere; using the login folder"),
              std::string::npos)
        << err;
    EXPECT_EQ(captions_.back(), kRankStored);
    // Each session's box says why the folder was left (download and store).
    for (const std::string& box : BoxTexts()) EXPECT_EQ(box.substr(0, 10), "12003\r\n550");
    EXPECT_EQ(BoxTexts().size(), 2u);

    RankingTables stored;
    ParseNetRankLine(stored, FirstLine(test::ReadFileBytes(home_.Path() / "netrank.dat")));
    EXPECT_EQ(stored.NetTotalName[0], "ログイン");
    EXPECT_EQ(stored.NetTotalName[1], "わたし");
    EXPECT_EQ(stored.NetSongName[1][0], "わたし");
    EXPECT_EQ(ServerTables().NetTotalName[0], "");  // the ranking folder is not touched
    std::string home;
    for (const auto& e : fs::directory_iterator(home_.Path()))
        home += e.path().filename().string() + " ";
    EXPECT_TRUE(home == "netrank.dat public_html " || home == "public_html netrank.dat ") << home;
}

TEST_F(RankingCourseTest, AResultTheServerRefusedIsSentAgainOnYes) {
    SetServerTables(RankingTables{});
    UseServer({test::FaultScript(), "nostore-once", home_.Str()});
    game_.ranking.NetPlayerName = "もう一度";
    hp_.dialogs.answers = {MsgResult::Yes};
    EXPECT_EQ(Session({200000, 100000, 3, 5}), NetRankSessionEnd::Stored);
    EXPECT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(BoxTexts()[0].substr(0, 10), "12003\r\n553");
    EXPECT_EQ(BoxTexts()[1], kRankRetry);
    EXPECT_EQ(captions_.back(), kRankStored);
    ASSERT_EQ(displayed_.size(), 1u);
    // Stored once, and the local file holds what the server got.
    const RankingTables stored = ServerTables();
    EXPECT_EQ(stored.NetTotalName[0], "もう一度");
    EXPECT_EQ(stored.NetTotalName[1], "");
    EXPECT_EQ(stored.NetSongName[5][0], "もう一度");
    EXPECT_EQ(ToLf(test::ReadFileBytes(local_.Path() / "netrank.dat")),
              ToLf(test::ReadFileBytes(Folder() / "netrank.dat")));
    EXPECT_EQ(Listing(), "netrank.dat ");
}

TEST_F(RankingCourseTest, TheExitIsAskedMidStoreAndItsOkLeavesTheServersRankingAsItWas) {
    SetServerTables(RankingTables{});
    const std::string before = test::ReadFileBytes(Folder() / "netrank.dat");
    UseServer({test::FaultScript(), "stuckstore", home_.Str()});
    game_.ranking.NetPlayerName = "とちゅう";
    // Once the places are told the worker holds the lock and stores, and the upload never
    // ends: the player closes the window then.
    std::chrono::steady_clock::time_point closed{};
    onWatch_ = [&] {
        if (closed != std::chrono::steady_clock::time_point{} ||
            game_.form.Label[5].Caption.find("位に") == std::string::npos)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the store has begun
        closed = std::chrono::steady_clock::now();
        hp_.window.CloseAt(hp_.clock.Now());
    };
    hp_.dialogs.answers = {MsgResult::Ok};
    EXPECT_THROW(Session({200000, 100000, 3, 5}), ProgramEnd);
    // Asked at once (the server would have kept the store waiting for 10 s), and the worker
    // stopped, gave back the lock and removed its temporary file before the game ended.
    EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(3));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"終了しますか？"}));
    EXPECT_EQ(test::ReadFileBytes(local_.Path() / "netrank.dat"), "\r\n");
    EXPECT_EQ(test::ReadFileBytes(Folder() / "netrank.dat"), before);
    EXPECT_EQ(Listing(), "netrank.dat ");
}

}  // namespace
}  // namespace zb
