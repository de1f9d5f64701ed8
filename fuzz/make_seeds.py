#!/usr/bin/env python3
"""Writes the seed corpora: intact replies for every export, and typical texts."""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
EXPORTS = 18  # entries of the export table, in its order
EXPECTED = {5: 13, 6: 2, 7: 4, 8: 1, 13: 16}  # table index -> reply length it insists on
ALL_WRITES = 0xFF


def reply(status, data):
    frame = bytes([0xAA, status, len(data)]) + bytes(data)
    check = 0
    for b in frame:
        check ^= b
    return bytes([0x06, 0x02]) + frame + bytes([check, 0x03])


def exchange_seeds():
    for i in range(EXPORTS):
        n = EXPECTED.get(i, 0)
        data = [(0x11 * k) & 0xFF for k in range(1, n + 1)]
        yield f"ok-{i:02d}", bytes([i, ALL_WRITES]) + reply(0, data)
        yield f"status-{i:02d}", bytes([i, ALL_WRITES]) + reply(0x0A, [])
        yield f"status-data-{i:02d}", bytes([i, ALL_WRITES]) + reply(0x03, data)
        yield f"longest-{i:02d}", bytes([i, ALL_WRITES]) + reply(0, [0x02, 0x03, 0x06, 0xAA] * 5 + [0, 0, 0])
    yield "write-fails", bytes([13, 4]) + reply(0, list(range(16)))


TEXTS = [
    "FFFFFFFFFFFF", "a0a1a2a3a4a5", "000102030405060708090A0B0C0D0E0F", "FFFFFFFF", "0",
    "2147483647", "-2147483648", "2147483648", " 100", "100 ", "+7", "", "   ",
    "0a1B ", "12 34", "$1F", "钱包操作", "ＦＦ", "FFFFFFFFFFF钱",
]


def main():
    out = HERE / "corpus" / "exchange"
    out.mkdir(parents=True, exist_ok=True)
    for name, data in exchange_seeds():
        (out / name).write_bytes(data)
    out = HERE / "corpus" / "text"
    out.mkdir(parents=True, exist_ok=True)
    for i, text in enumerate(TEXTS):
        (out / f"utf8-{i:02d}").write_bytes(text.encode("utf-8"))
        (out / f"gbk-{i:02d}").write_bytes(text.encode("gbk"))
        (out / f"utf16-{i:02d}").write_bytes(text.encode("utf-16-le"))


if __name__ == "__main__":
    main()
