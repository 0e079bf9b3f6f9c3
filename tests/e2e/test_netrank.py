"""The internet ranking course in the real window, against a ranking server of our own reached
through ZUBAKKO_RANK_URL: the name typed into the box, the ranking paged with the arrow keys, the
two songs picked and played with the keys, the ranking after play with the player's entry, a
click back to the title, and the entry in the server's file. Around it, the server stalls: a
close request during the download is asked at once, キャンセル lets the download go on to its
error, OK ends the game with netrank.dat emptied and the server's ranking as it was."""

import itertools
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from test_dialogs import buttons  # noqa: E402
from test_title_menu import DEFAULT_CONFIG, FULL_TOPS, PATIENCE, Game, scores  # noqa: E402

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "rankserver", "rankserver.py")
NAME = "E2Eplayer"
PLAY_TOOL = os.environ.get("ZB_PLAY_TOOL", "build/tools/zubakko-play")
DRUMS = ["KP_1", "KP_4", "KP_2", "KP_5"]  # the default keys: 左足, 左手, 右足, 右手


def yellow(p):
    return p[0] > 200 and p[1] > 200 and p[2] < 60


def white(p):
    return min(p) > 220


def blue(p):
    return p[2] > 150 and p[0] < 90 and p[1] < 90


# The timing of a song's strikes beside its results (twips): the figures, the histogram over the
# judgement windows with the 良 band in gold along its foot, and the results' captions.
TIMING_FIGURES = (120, 4250, 1860, 1200)
HISTOGRAM = (120, 5450, 1860, 720)
RESULTS = (3000, 4500, 4000, 2900)


def light_blue(p):
    return p[2] > 200 and p[1] > 180 and p[0] < 200


def gold(p):
    return abs(p[0] - 200) < 25 and abs(p[1] - 160) < 25 and p[2] < 70


def timing_shown(img):
    return img.count(harness.twips_rect(*HISTOGRAM), gold) > 60


def ranking_shown(img):
    """The display: a yellow title band over a white page of places."""
    band = harness.twips_rect(0, 0, 10000, 700)
    page = harness.twips_rect(0, 700, 10000, 5000)
    return img.count(band, yellow) > band[2] * band[3] // 2 and img.count(page, white) > page[2] * page[3] // 2


def page_title(img):
    """The page title's blue ink, as a set of form pixels."""
    x0, y0, w, h = harness.twips_rect(0, 0, 10000, 700)
    return frozenset((x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w) if blue(img.pixel(x, y)))


# The longer of the two songs with the results after it, in seconds.
SONG = 85 + 6
TITLES = {}


def shows_song(img, song):
    """The song select screen shows the song's title picture."""
    return harness.matches(img, -15 + 146, 65, TITLES[song]) > 0.95


class RankServer:
    """tools/rankserver on a free port with a home of its own; stopped on leaving."""

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="zb-rank-")
        self.proc = subprocess.Popen(
            ["/usr/bin/python3", SERVER, "--port", "0", "--root", self.home, "--user", "e2e", "--password", "pw4e2e00",
             "--print-port"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.port = int(self.proc.stdout.readline())
        self.url = self.url_at(self.port)
        self.file = os.path.join(self.home, "public_html", "rurederadi", "netrank.dat")
        return self

    @staticmethod
    def url_at(port):
        return f"ftp://e2e:pw4e2e00@127.0.0.1:{port}/public_html/rurederadi"

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(10)
        self.proc.stdout.close()
        subprocess.run(["rm", "-rf", self.home])


class Gate:
    """The way to the ranking server. Shut, it accepts connections and never says a word (a
    stalled server); open, it passes each new connection through to the server."""

    def __init__(self, server):
        self.port_to, self.shut, self.held = server.port, True, []
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.url = RankServer.url_at(self.sock.getsockname()[1])
        threading.Thread(target=self._serve, daemon=True).start()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.drop_stalled()
        self.sock.close()

    def _serve(self):
        while True:
            conn, _ = self.sock.accept()
            if self.shut:
                self.held.append(conn)
                continue
            server = socket.create_connection(("127.0.0.1", self.port_to))
            for a, b in ((conn, server), (server, conn)):
                threading.Thread(target=self._pipe, args=(a, b), daemon=True).start()

    @staticmethod
    def _pipe(a, b):
        try:
            while data := a.recv(65536):
                b.sendall(data)
        except OSError:
            pass
        for s in (a, b):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def drop_stalled(self):
        for conn in self.held:
            conn.close()
        self.held = []


class RankingGame(Game):
    def __init__(self, url, files):
        super().__init__(files)
        self.url = url

    def _start_program(self):
        self.env["ZUBAKKO_RANK_URL"] = self.url
        # No sound device: the songs' music then follows the clock, so that they last their
        # length on a busy machine too (a busy dummy device plays slow).
        self.env["SDL_AUDIODRIVER"] = "none"
        super()._start_program()

    def play_until(self, predicate, what, timeout):
        """Strikes the drum keys now and then until predicate(picture) holds."""
        strikes = itertools.count(0, 2)

        def strike():
            n = next(strikes)
            self.key(DRUMS[n % 4], DRUMS[(n + 1) % 4], settle=0.1)

        return self.wait_for(predicate, what, timeout, between=strike)


def replayed_scores(folder):
    """Replays every song played by hand (each left its replay beside the scores) with
    zubakko-play, which checks each note's judgement, the score and the gauge against what the
    player saw; returns the scores."""
    replays = sorted(os.listdir(os.path.join(folder, "replays")))
    scores = []
    for name in replays:
        out = subprocess.run([PLAY_TOOL, "--replay", os.path.join(folder, "replays", name)],
                             capture_output=True, text=True, timeout=60)
        if out.returncode != 0:
            raise AssertionError(name + " does not reproduce: " + out.stderr)
        report = json.loads(out.stdout)
        if report["MeanOffsetMs"] is not None and abs(report["MeanOffsetMs"]) > 200:
            raise AssertionError(name + ": an offset beyond every window " + out.stdout)
        scores.append(report["ShownScore"])
    return scores


def one_box(img):
    return len(buttons(img)) == 1


class RankingCourse(unittest.TestCase):
    def close_during_the_download(self, g):
        """Asks for the ranking from the stalled server and closes the window meanwhile: the
        question comes within a second."""
        g.click_twips(7250, FULL_TOPS[5] + 275)  # ネットワーク
        g.wait_for(buttons, "the name box", PATIENCE)
        g.type(NAME)
        g.key("Return")
        g.wait_for(lambda i: not buttons(i), "the download", PATIENCE)
        asked = time.monotonic()
        g.request_close(settle=0)
        g.wait_for(lambda i: len(buttons(i)) == 2, "the exit question", PATIENCE)
        self.assertLess(time.monotonic() - asked, 1.0, "the exit question came late")

    def test_name_ranking_two_songs_ranking_and_title(self):
        with RankServer() as server, Gate(server) as gate, RankingGame(gate.url, {
                "score.dat": scores(1000000), "config.dat": DEFAULT_CONFIG}) as g:
            TITLES.update({song: g.picture(f"song{song}.gif") for song in (1, 4, 5)})
            g.notice(warned=False)
            g.title(FULL_TOPS.values())

            # キャンセル: the download goes on to its error (the server hangs up), and its box and
            # the course's come before the title.
            self.close_during_the_download(g)
            g.key("Escape")
            gate.drop_stalled()
            error = g.wait_for(one_box, "the transfer's error box", PATIENCE)
            g.key("Return")
            g.wait_for(lambda i: one_box(i) and i.ppm() != error.ppm(), "サーバーの接続に失敗しました。", PATIENCE)
            g.key("Return")
            g.wait_for(lambda i: yellow(i.pixel(10, 490)) and not buttons(i), "the title", PATIENCE)
            self.assertTrue(g.running())

            gate.shut = False
            g.click_twips(7250, FULL_TOPS[5] + 275)  # ネットワーク
            g.wait_for(buttons, "the name box", PATIENCE)
            g.type(NAME)
            g.key("Return")

            img = g.wait_for(lambda i: ranking_shown(i) and not buttons(i), "the ranking before play", PATIENCE)
            total = page_title(img)
            g.key("Right")
            g.wait_for(lambda i: ranking_shown(i) and page_title(i) != total, "the next page", PATIENCE)
            g.key("Left")
            g.wait_for(lambda i: page_title(i) == total, "the total ranking again", PATIENCE)

            g.click_twips(5000, 3000)  # the course: ワンだフル, no auto play
            g.wait_for(lambda i: shows_song(i, 5), "the song select on 威風堂々", PATIENCE)
            g.tap("Right")
            g.wait_for(lambda i: shows_song(i, 4), "ラクダに揺られて", PATIENCE)
            g.tap("Return")
            # Its results show the timing of the strikes at their left, clear of the captions.
            img = g.play_until(timing_shown, "the first song's results with its timing", SONG + PATIENCE)
            self.assertGreater(img.count(harness.twips_rect(*TIMING_FIGURES), light_blue), 30, "no figures")
            self.assertGreater(img.count(harness.twips_rect(*RESULTS), yellow), 200, "no results")
            # The second pick opens on the same first song as the first did.
            g.play_until(lambda i: shows_song(i, 5), "the second song select", SONG + PATIENCE)
            g.tap("Left")
            g.wait_for(lambda i: shows_song(i, 1), "round to 決戦　パート２", PATIENCE)
            g.tap("Return")
            img = g.play_until(ranking_shown, "the ranking after play", SONG + 6 + PATIENCE)  # and the total
            self.assertEqual(page_title(img), total)

            with open(server.file, "rb") as f:
                stored = f.read()
            self.assertRegex(stored, rb"^(\d+:[^:]*:\d+:\d+:)*\d+:" + NAME.encode() + rb":4:1:")
            total = int(re.search(rb"(\d+):" + NAME.encode() + rb":4:1:", stored).group(1))
            self.assertEqual(sum(replayed_scores(g.folder)), total)
            self.assertEqual(os.listdir(os.path.dirname(server.file)), ["netrank.dat"])

            g.click_twips(5000, 3000)
            g.wait_for(lambda i: yellow(i.pixel(10, 490)) and not ranking_shown(i), "the title", PATIENCE)
            self.assertTrue(g.running())

            # OK: the game ends with the local copy emptied and the server's ranking untouched.
            gate.shut = True
            self.close_during_the_download(g)
            g.key("Return")
            code, _, err = g.wait_exit(PATIENCE)
            self.assertEqual(code, 0, err)
            self.assertLessEqual(len(g.read("netrank.dat")), 2, "the ranking copy was not emptied")
            with open(server.file, "rb") as f:
                self.assertEqual(f.read(), stored)
            self.assertEqual(os.listdir(os.path.dirname(server.file)), ["netrank.dat"])


if __name__ == "__main__":
    unittest.main()
