#!/usr/bin/env python3
"""Runs the `sh` blocks of a documentation page as a user would type them.

A block whose first line is `# simulator: ARGS` runs against `ardeno-sim ARGS` on a pseudo-terminal,
whose path it finds in $PORT. Every block runs in a scratch folder of its own (which is also
ARDENO_HOME, so nothing of the user's settings or logs is touched) with the programs of the build on
PATH and the repository's `tests/data` beside it. A block passes when every command in it exits 0.
"""
import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

BLOCK = re.compile(r"^```sh\n(.*?)^```", re.S | re.M)


def start_simulator(sim, args, folder):
    out_path = os.path.join(folder, "simulator.txt")
    out = open(out_path, "w")
    proc = subprocess.Popen([sim] + args.split(), stdout=out, stderr=subprocess.STDOUT)
    for _ in range(100):
        with open(out_path) as f:
            match = re.search(r"^(/dev/\S+)", f.read(), re.M)
        if match:
            return proc, match.group(1)
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    proc.kill()
    with open(out_path) as f:
        sys.exit(f"the simulator ({args}) did not start:\n{f.read()}")


def run_block(number, text, repo, bin_dirs, sim):
    lines = text.splitlines()
    with tempfile.TemporaryDirectory(prefix="ardeno-docs-") as folder:
        os.symlink(os.path.join(repo, "tests"), os.path.join(folder, "tests"))
        env = dict(os.environ, ARDENO_HOME=folder + "/",
                   PATH=os.pathsep.join(bin_dirs + [os.environ.get("PATH", "")]))
        simulator = None
        if lines and lines[0].startswith("# simulator:"):
            simulator, env["PORT"] = start_simulator(sim, lines[0].split(":", 1)[1].strip(), folder)
        # The block's output goes to a file and its processes form a group of their own, so that a
        # simulator it leaves running in the background neither holds the test up nor outlives it.
        with open(os.path.join(folder, "block.txt"), "w+") as out:
            block = subprocess.Popen(["bash", "-e", "-o", "pipefail", "-x", "-c", text], cwd=folder, env=env,
                                     stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                     start_new_session=True)
            try:
                returncode = block.wait(timeout=120)
            except subprocess.TimeoutExpired:
                returncode = "timeout after 120 s"
            finally:
                try:
                    os.killpg(block.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                block.wait()
                if simulator:
                    simulator.kill()
                    simulator.wait()
            out.seek(0)
            output = out.read()
    status = "ok" if returncode == 0 else f"FAILED (exit {returncode})"
    print(f"block {number}: {status}")
    if returncode != 0:
        print(output)
    return returncode == 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("--repo", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--sim", required=True)
    options = parser.parse_args()
    with open(options.page) as f:
        blocks = BLOCK.findall(f.read())
    if not blocks:
        sys.exit(f"{options.page} has no sh block")
    bin_dirs = [os.path.dirname(os.path.abspath(options.cli)), os.path.dirname(os.path.abspath(options.sim))]
    passed = [run_block(n, b, options.repo, bin_dirs, options.sim) for n, b in enumerate(blocks, 1)]
    sys.exit(0 if all(passed) else 1)


main()
