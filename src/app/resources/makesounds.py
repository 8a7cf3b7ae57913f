#!/usr/bin/env python3
"""Writes the program's short sounds music/NAME.wav (16-bit PCM mono, 22050 Hz).

Run from the repository root: python3 src/app/resources/makesounds.py
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def tone(freq, seconds, volume=0.45, shape="sine"):
    count = int(RATE * seconds)
    samples = []
    for i in range(count):
        t = i / RATE
        # short attack and release so that no tone clicks
        envelope = min(1.0, i / (RATE * 0.005), (count - i) / (RATE * 0.02))
        if shape == "square":
            value = 1.0 if math.sin(2 * math.pi * freq * t) >= 0 else -1.0
            value *= 0.5
        else:
            value = math.sin(2 * math.pi * freq * t)
        samples.append(volume * envelope * value)
    return samples


def sweep(start, end, seconds, volume=0.4):
    count = int(RATE * seconds)
    samples, phase = [], 0.0
    for i in range(count):
        freq = start + (end - start) * i / count
        phase += 2 * math.pi * freq / RATE
        envelope = min(1.0, i / (RATE * 0.005), (count - i) / (RATE * 0.02))
        samples.append(volume * envelope * math.sin(phase))
    return samples


def silence(seconds):
    return [0.0] * int(RATE * seconds)


SOUNDS = {
    "ok": tone(880, 0.08) + tone(1320, 0.10),
    "1": tone(1046, 0.09),
    "2": tone(784, 0.07) + silence(0.04) + tone(784, 0.07),
    "3": tone(1568, 0.03, volume=0.3),
    "error": tone(196, 0.12, shape="square") + silence(0.03) + tone(147, 0.20, shape="square"),
    "haha": tone(660, 0.07) + tone(880, 0.07) + tone(660, 0.07) + tone(880, 0.07) + tone(1175, 0.14),
    "start": sweep(440, 880, 0.22),
    "success": tone(523, 0.08) + tone(659, 0.08) + tone(784, 0.08) + tone(1046, 0.18),
}


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else "music")
    folder.mkdir(parents=True, exist_ok=True)
    for name, samples in SOUNDS.items():
        with wave.open(str(folder / f"{name}.wav"), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


if __name__ == "__main__":
    main()
