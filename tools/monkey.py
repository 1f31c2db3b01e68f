#!/usr/bin/env python3
"""monkey.py — random real input to the editor's real window, for the faults
that only use finds (crashes, sanitizer reports, hangs).

    tools/monkey.py --editor build-asan/src/app/korv9000 --seed 7 --minutes 5 --out /tmp/m7
    tools/monkey.py --editor ... --replay /tmp/m7/input.log --out /tmp/r7

Runs the editor under a private Xvfb (1280x1024) in a scratch directory, the
only place it can write ($out/work, a library, a slide script and a drawing in it) with a profile of
its own ($out/work/korv.ini; --first-start leaves it out), and sends it
clicks, drags, wheel turns, menu walks, keys and typed text through xdotool.
After every input it asks the editor whether it has settled (the idle FIFOs
of src/platform/qt/qt_idle.cpp); no answer within --hang seconds is a hang
(a screenshot and every thread's stack are kept). An editor that ends is
restarted; one that ends other than by Exit leaves its log as a finding.

Every input goes to $out/input.log, one xdotool command line each, with
"# restart" where the editor was started again: --replay sends such a log
again, in order, settling after each line, so a finding replays by itself
(cut the log down to reduce it). A summary is in $out/summary.txt.
"""
import argparse, os, random, select, shlex, shutil, signal, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "scenarios", "slide-show")
W, H = 1280, 1024

PROFILE = ("[windows]\ndevice=Korv PDF,PDF,page.pdf\n\n[Korv 9000]\nPS-Fonts=no\n"
           "LibPath=RINGS.K11\nshoScript=SHOW.TXT\n")
# One structure at (200, 200), a single bond 100 units to the right.
RING_NFT = bytes.fromhex("020100" "01000000" "c800c800" "0000803f"
                         "00000000" "00000000" "8600"
                         "0000c842" "00000000" "8600"
                         "00000100ffffffff" "65006b")

KEYS = ["F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
        "ctrl+z", "ctrl+y", "Delete", "BackSpace", "Escape", "Return", "Tab",
        "shift+Tab", "space", "Up", "Down", "Left", "Right", "Home", "End",
        "Prior", "Next", "ctrl+c", "ctrl+v", "ctrl+x", "ctrl+a", "alt+F4",
        "shift+F5", "ctrl+F4", "ctrl+s", "ctrl+o", "ctrl+n",
        "ctrl+plus", "ctrl+minus", "ctrl+0", "ctrl+shift+z", "shift+Delete"]
WORDS = ["CH3", "OH", "N^+", "COOH", "Ph", "NH2", "Cl", "Br", "O^-", "N^++++^",
         "a.nft", "b.ftr", "c.k11", "X.EPS", "p.plt", "w.wpg", "A:\\x.nft",
         "..\\up.nft", "C:\\DOS\\Z.NFT", "/tmp/abs.nft", "my.drawing.nft",
         "**UNTITLED**", "lib.k11", "SHOW.TXT", "0", "12", "-5", "99999", "1.5",
         "4", "0.5", "x" * 90, "\u00e9t\u00e9", "a b c", "<>|", "T2", "+1", "GNOWHERE"]
CHARS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789^+-=#()[].,:\\/ "


class Editor:
    def __init__(self, args, out):
        self.args, self.out, self.proc, self.runs = args, out, None, 0
        self.work = os.path.join(out, "work")

    def start(self, env):
        self.runs += 1
        self.log = open(os.path.join(self.out, f"editor-{self.runs}.log"), "w")
        # A typed "A:\\x" or a walk up the directory list must not write
        # outside the scratch directory: the editor runs in a mount
        # namespace of its own where everything else is read-only (its
        # failed writes are then a test of their own).
        confine = f"mount --bind {shlex.quote(self.out)} {shlex.quote(self.out)} && " \
                  f"mount -o remount,bind,ro / && exec {shlex.quote(os.path.abspath(self.args.editor))}" + \
                  (f" {shlex.quote(self.args.open)}" if self.args.open else "")
        self.proc = subprocess.Popen(["unshare", "-m", "--propagation", "private", "sh", "-c", confine],
                                     cwd=self.work, env=env, stdout=self.log, stderr=subprocess.STDOUT)

    def alive(self):
        return self.proc and self.proc.poll() is None


def setup_work(work, first_start, extra, keys):
    os.makedirs(work, exist_ok=True)
    for name in extra:
        shutil.copy(name, work)
    shutil.copy(os.path.join(FIXTURES, "RINGS.K11"), work)
    shutil.copy(os.path.join(FIXTURES, "SHOW.TXT"), work)
    with open(os.path.join(work, "RING.NFT"), "wb") as f:
        f.write(RING_NFT)
    if not first_start:
        with open(os.path.join(work, "korv.ini"), "w") as f:
            f.write(PROFILE + "".join(k + "\n" for k in keys))


def start_xvfb(out):
    rfd, wfd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-nolisten", "tcp",
                             "-screen", "0", f"{W}x{H}x24"], pass_fds=[wfd],
                            stderr=open(os.path.join(out, "xvfb.log"), "w"))
    os.close(wfd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(rfd, 16)
        if not chunk:
            sys.exit("Xvfb did not start")
        number += chunk
    return xvfb, ":" + number.decode().strip()


def random_action(rng):
    """One input as a list of xdotool command lines (each settled after)."""
    x, y = rng.randrange(W), rng.randrange(H)
    kind = rng.choices(["click", "drag", "wheel", "key", "menu", "type", "letter", "double", "panel"],
                       [30, 14, 4, 16, 12, 8, 10, 6, 6])[0]
    if kind == "panel":  # the mode and bond panels down the left edge
        return [f"mousemove {rng.randrange(60)} {rng.randrange(20, 500)} click 1"]
    if kind == "click":
        button = rng.choices([1, 3, 2], [8, 2, 1])[0]
        mod = rng.choices(["", "shift", "ctrl"], [8, 1, 1])[0]
        line = f"mousemove {x} {y} click {button}"
        return [f"keydown {mod} {line} keyup {mod}" if mod else line]
    if kind == "double":
        return [f"mousemove {x} {y} click --repeat 2 --delay 80 1"]
    if kind == "drag":
        x2, y2 = rng.randrange(W), rng.randrange(H)
        steps = [f"mousemove {x} {y} mousedown 1"]
        for i in range(1, 5):
            steps.append(f"mousemove {x + (x2 - x) * i // 4} {y + (y2 - y) * i // 4}")
        steps.append("mouseup 1")
        return steps
    if kind == "wheel":
        mod = rng.choice(["", "ctrl"])
        line = f"mousemove {x} {y} click --repeat {rng.randint(1, 4)} {rng.choice([4, 5])}"
        return [f"keydown ctrl {line} keyup ctrl" if mod else line]
    if kind == "key":
        return [f"key {rng.choice(KEYS)}"]
    if kind == "menu":
        lines = ["key alt"]
        right = rng.randrange(9)
        if right:
            lines.append("key" + " Right" * right)
        lines.append("key" + " Down" * rng.randint(1, 12))
        lines.append("key Return")
        return lines
    if kind == "type":
        text = rng.choice(WORDS) if rng.random() < 0.7 else \
            "".join(rng.choice(CHARS) for _ in range(rng.randint(1, 12)))
        return [f"type --delay 20 {shlex.quote(text)}", f"key {rng.choice(['Return', 'Tab', 'Escape', 'Return'])}"]
    # a letter typed at the pointer (labels, mode keys)
    return [f"mousemove {x} {y} key {rng.choice('cCfFgsnoNOSPH1234abz')}"]


class Monkey:
    def __init__(self, args):
        self.args = args
        self.out = os.path.abspath(args.out)
        os.makedirs(self.out, exist_ok=True)
        self.editor = Editor(args, self.out)
        setup_work(self.editor.work, args.first_start, args.file, args.key)
        self.xvfb, display = start_xvfb(self.out)
        run = tempfile.mkdtemp(dir=self.out)
        ask, tell = os.path.join(run, "ask"), os.path.join(run, "tell")
        os.mkfifo(ask, 0o600)
        os.mkfifo(tell, 0o600)
        self.ask = os.open(ask, os.O_RDWR)
        self.tell = os.open(tell, os.O_RDWR | os.O_NONBLOCK)
        supp = os.path.join(HERE, "..", "tests", "lsan.supp")
        self.env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=run, TMPDIR=run, HOME=self.out,
                        KORV_PROFILE=os.path.join(self.editor.work, "korv.ini"),
                        KORV_IDLE_ASK=ask, KORV_IDLE_TELL=tell,
                        ASAN_OPTIONS="abort_on_error=1:halt_on_error=1:detect_leaks=1",
                        LSAN_OPTIONS=f"suppressions={os.path.abspath(supp)}",
                        UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1")
        self.input_log = open(os.path.join(self.out, "input.log"), "a")
        self.findings, self.actions, self.question = [], 0, 0

    def settle(self, what):
        """True once the editor answers; False when it ended; records a hang."""
        self.question += 1
        q = str(self.question).encode()
        os.write(self.ask, q + b"\n")
        deadline, buf = time.time() + self.args.hang, b""
        while time.time() < deadline:
            if not self.editor.alive():
                return False
            ready, _, _ = select.select([self.tell], [], [], 0.2)
            if ready:
                buf += os.read(self.tell, 4096)
                if q in buf.split(b"\n"):
                    return True
        self.finding(f"hang: no answer within {self.args.hang} s after: {what}", hang=True)
        return False

    def finding(self, text, hang=False):
        n = len(self.findings) + 1
        self.findings.append(text)
        self.input_log.write(f"# FINDING {n}: {text}\n")
        self.input_log.flush()
        if hang:
            subprocess.run(["import", "-window", "root", os.path.join(self.out, f"hang-{n}.png")],
                           env=self.env, timeout=30)
            with open(os.path.join(self.out, f"hang-{n}.stacks"), "w") as f:
                subprocess.run(["gdb", "-p", str(self.editor.proc.pid), "-batch",
                                "-ex", "thread apply all bt"], stdout=f, stderr=subprocess.STDOUT,
                               timeout=120)
            self.editor.proc.kill()
            self.editor.proc.wait()

    def ensure_running(self):
        if self.editor.alive():
            return
        if self.editor.proc:
            rc = self.editor.proc.returncode
            if rc != 0 and rc != -signal.SIGKILL:
                self.finding(f"editor ended with {rc}: see editor-{self.editor.runs}.log")
        self.input_log.write("# restart\n")
        self.editor.start(self.env)
        self.settle("start")

    def send(self, line):
        self.input_log.write(line + "\n")
        self.input_log.flush()
        subprocess.run(["xdotool"] + shlex.split(line), env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)
        self.actions += 1
        return self.settle(line)

    def run_random(self):
        rng = random.Random(self.args.seed)
        self.input_log.write(f"# seed {self.args.seed}\n")
        end = time.time() + self.args.minutes * 60
        while time.time() < end:
            if self.actions % 200 == 0:
                self.input_log.write(f"# {time.strftime('%H:%M:%S')}\n")
            self.ensure_running()
            for line in random_action(rng):
                if not self.send(line):
                    break

    def run_replay(self):
        for line in open(self.args.replay):
            line = line.rstrip("\n")
            if line == "# restart":
                if self.editor.alive():
                    self.editor.proc.kill()
                    self.editor.proc.wait()
                self.ensure_running()
            elif line and not line.startswith("#"):
                self.ensure_running()
                self.send(line)
        time.sleep(1)
        self.ensure_running()

    def close(self):
        if self.editor.alive():
            self.editor.proc.terminate()
            try:
                self.editor.proc.wait(20)
            except subprocess.TimeoutExpired:
                self.editor.proc.kill()
        self.xvfb.terminate()
        summary = f"{self.actions} inputs, {self.editor.runs} editor runs, " \
                  f"{len(self.findings)} findings\n" + "".join(f + "\n" for f in self.findings)
        open(os.path.join(self.out, "summary.txt"), "w").write(summary)
        print(summary, end="")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--editor", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--minutes", type=float, default=5)
    p.add_argument("--hang", type=float, default=20, help="seconds without an answer that make a hang")
    p.add_argument("--replay", help="an input.log to send again")
    p.add_argument("--file", action="append", default=[], help="a drawing for the scratch directory (again for more)")
    p.add_argument("--key", action="append", default=[], help="a KEY=VALUE line for the profile's own section")
    p.add_argument("--open", help="a file of the scratch directory the editor opens at start")
    p.add_argument("--first-start", action="store_true", help="no profile: the real first start")
    args = p.parse_args()
    m = Monkey(args)
    try:
        m.run_replay() if args.replay else m.run_random()
    finally:
        m.close()


if __name__ == "__main__":
    main()
