#!/usr/bin/env python3
"""Makes the program's five sound cues: short synthetic tones, 8 kHz mono 16-bit."""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 8000

def tone(notes):
    samples = []
    for freq, ms in notes:
        n = int(RATE * ms / 1000)
        for i in range(n):
            fade = min(1.0, i / 80, (n - i) / 80)
            value = 0.0 if freq == 0 else math.sin(2 * math.pi * freq * i / RATE)
            samples.append(int(9000 * fade * value))
    return samples

CUES = {
    "complete.wav": [(660, 90), (880, 90), (1320, 160)],
    "error.wav": [(330, 180), (0, 40), (220, 260)],
    "tick.wav": [(1800, 25)],
    "jodel.wav": [(523, 110), (784, 110), (523, 110), (784, 110), (1047, 200)],
    "a-jodel.wav": [(784, 110), (523, 110), (392, 220)],
}

def main(folder):
    out = Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    for name, notes in CUES.items():
        with wave.open(str(out / name), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", s) for s in tone(notes)))

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/sounds")
