#!/usr/bin/env python3
"""Resident memory of the headless client: at the title screen and at the peak of the README's
run (res/scripts/login_road.txt), each against a fresh local server on its own ports.

    tools/memory_figures.py [BUILD_DIR] [--maps]

Prints the peak resident set (the kernel's high-water mark, ru_maxrss of the finished process)
of each run. With --maps it also prints, for each run, the largest resident mappings at the
moment the process was largest (/proc/PID/smaps, read every 10 ms while it runs).
"""
import os
import random
import resource
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def start_server(build, work):
    base = random.randint(20000, 40000)
    log = open(os.path.join(work, "server.log"), "w")
    server = subprocess.Popen([os.path.join(ROOT, build, "tools/tw-localserver"), "--world",
                               os.path.join(ROOT, "tools/localserver/world"), "--cipher", "on",
                               "--key-from", os.path.join(ROOT, "res/settings.json"),
                               "--port-base", str(base)], stdout=log, stderr=subprocess.STDOUT)
    for _ in range(200):
        with open(os.path.join(work, "server.log")) as f:
            if "cipher on" in f.read():
                break
        time.sleep(0.05)
    with open(os.path.join(work, "settings.json"), "w") as f:
        f.write('{"endpoints": {"loadBalance": {"port": %d}, "login": {"port": %d}, "game": {"port": %d},'
                ' "log": {"port": %d}, "pvp": {"port": %d}}}' % (base, base + 1, base + 2, base + 3, base + 4))
    return server


def run_client(build, work, script, smaps=False):
    """Runs the client on `script` from `work`; returns (peak RSS in MiB, smaps report)."""
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               TW_RES_DIR=os.path.join(ROOT, "res"))
    os.makedirs(os.path.join(work, "writable"), exist_ok=True)
    args = [os.path.join(ROOT, build, "src/tarnwick"), "--headless", "--input", script,
            "--settings", os.path.join(work, "settings.json"), "--set", "fixedClockSeed=1767229200",
            "--set", "writableFolder=" + os.path.join(work, "writable")]
    out = open(os.path.join(work, "client.log"), "w")
    proc = subprocess.Popen(args, cwd=work, env=env, stdout=out, stderr=subprocess.STDOUT)
    report, most = "", 0
    while smaps:
        # The mappings at the moment the process was largest (read every 10 ms while it runs).
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            break
        try:
            total, text = mappings(proc.pid)
            if total > most:
                most, report = total, text
        except (OSError, ValueError):
            pass
        time.sleep(0.01)
    else:
        _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        with open(os.path.join(work, "client.log")) as f:
            sys.exit("client failed (status %d):\n%s" % (status, f.read()[-3000:]))
    return usage.ru_maxrss / 1024.0, report


def mappings(pid):
    sizes = {}
    name = "[anonymous]"
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 5 and "-" in parts[0]:
                name = parts[5] if len(parts) >= 6 else "[anonymous]"
            elif parts and parts[0] == "Rss:":
                sizes[name] = sizes.get(name, 0) + int(parts[1])
    lines = ["  %8.1f MiB  %s" % (kb / 1024.0, n) for n, kb in sorted(sizes.items(), key=lambda x: -x[1])[:15]]
    total = sum(sizes.values()) / 1024.0
    return total, "resident at its largest: %.1f MiB (Rss of /proc/PID/smaps), largest mappings:\n%s" % (
        total, "\n".join(lines))


def main():
    build = next((a for a in sys.argv[1:] if not a.startswith("--")), "build")
    with tempfile.TemporaryDirectory() as tmp:
        title = os.path.join(tmp, "title.txt")
        with open(title, "w") as f:
            f.write("waitfor @Button_confirm 60\nwait 0.5\ntap @Button_confirm\n"
                    "waitfor @begin_scene_btn_begin 60\nwait 0.5\n")
        figures = []
        for what, script in (("title screen", title),
                             ("README run (login road)", os.path.join(ROOT, "res/scripts/login_road.txt"))):
            work = os.path.join(tmp, what.split()[0])
            os.makedirs(work)
            server = start_server(build, work)
            try:
                rss, report = run_client(build, work, script, smaps="--maps" in sys.argv)
            finally:
                server.terminate()
                server.wait()
            figures.append((what, rss))
            if report:
                print("%s: %s" % (what, report))
        for what, rss in figures:
            print("peak resident memory, %s: %.1f MiB" % (what, rss))


if __name__ == "__main__":
    main()
