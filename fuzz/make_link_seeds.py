#!/usr/bin/env python3
"""Writes seeds for link_fuzz from what the simulator really answers.

Each seed puts the controller in the connected state of one logger type and model, runs a command
and hands it the simulator's replies, so the fuzzer starts from whole configuration records and
whole streams instead of finding them byte by byte.

usage: fuzz/make_link_seeds.py build/src/sim/ardeno-sim fuzz/corpus/link
"""
import os
import select
import subprocess
import sys
import termios
import time
import tty

HEADER = bytes([0x01, 0x16, 0x7B, 0x28])
TRAILER = bytes([0x29, 0x7D, 0x7E, 0x04])
COMMAND_DOWNLOAD, COMMAND_READ_CONFIG = 0, 5  # link_fuzz's command numbers
BLOCK_LIMIT = 1500  # link_fuzz cuts blocks at its frame buffer


def frame(code, params=b""):
    body = bytes(10) + bytes([code]) + params
    check = 0
    for b in body:
        check ^= b
    return HEADER + body + bytes([check]) + TRAILER


def read_until_quiet(fd, quiet=0.3, limit=10.0):
    out = b""
    end = time.time() + limit
    while time.time() < end:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            break
        out += os.read(fd, 65536)
    return out


def replies(sim, args, requests):
    server = subprocess.Popen([sim] + args, stdout=subprocess.PIPE, text=True)
    try:
        fd = os.open(server.stdout.readline().strip(), os.O_RDWR | os.O_NOCTTY)
        tty.setraw(fd)
        attributes = termios.tcgetattr(fd)
        attributes[4] = attributes[5] = termios.B19200
        termios.tcsetattr(fd, termios.TCSANOW, attributes)
        answers = []
        for request in requests:
            os.write(fd, request)
            answers.append(read_until_quiet(fd))
        os.close(fd)
        return answers
    finally:
        server.terminate()
        server.wait()


def seed(logger_type, model, identify_length, steps):
    out = bytes([logger_type << 1, model & 0xFF, model >> 8, identify_length, 0, 0, 0, 0])
    for kind, value in steps:
        if kind == "command":
            out += bytes([6, value])
        elif kind == "wait":  # value * 100 ms
            out += bytes([4, value])
        else:
            for i in range(0, len(value), BLOCK_LIMIT):
                part = value[i:i + BLOCK_LIMIT]
                out += bytes([0, len(part) & 0xFF, len(part) >> 8]) + part
    return out


def main():
    sim, folder = sys.argv[1], sys.argv[2]
    loggers = [(21, 21), (7, 69), (7, 96), (19, 70), (19, 71), (19, 72)]
    for logger_type, model in loggers:
        args = ["--type", str(logger_type), "--model", str(model), "--set", "logs=40"]
        identify, config, start, stream = replies(
            sim, args, [frame(0x51), frame(0x53), frame(0x59), frame(0x5D, b"\x01")])
        stem = os.path.join(folder, f"connected_type{logger_type}_model{model}")
        with open(stem + "_read_config", "wb") as f:
            f.write(seed(logger_type, model, len(identify), [("command", COMMAND_READ_CONFIG), ("block", config)]))
        if len(stream) > 64:  # a stream, not a one-frame answer
            with open(stem + "_stream_download", "wb") as f:
                f.write(seed(logger_type, model, len(identify),
                             [("command", COMMAND_DOWNLOAD), ("block", start), ("block", stream),
                              ("wait", 30), ("wait", 30)]))


if __name__ == "__main__":
    main()
