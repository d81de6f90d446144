#!/usr/bin/env python3
"""Writes the authored sounds the login road and the map run play: a short click and quiet
music loops, the back and tab clicks of the pop-ups and the mail list, and the map's skill and
explosion effects (a falling tone, a noise burst, a rising sweep).

    tools/make_sounds.py            writes res/sound/ui/clickBotton1.wav, res/music/village_loop.mp3,
                                    res/music/map_milin_loop.mp3, the run end's music pieces
                                    and res/sound/ui/flip_card.wav, back.wav, tab.wav,
                                    boom.wav, fireSkill1.wav, iceSkill1.wav, summonSkill1.wav
                                    and thunderSkill.wav, slide.wav, slide_2.wav

Standard library only; the output is the same on every run.
"""
import math
import pathlib
import struct
import wave

ROOT = pathlib.Path(__file__).resolve().parent.parent / "res"


def click(path: pathlib.Path, pitch: float = 880, seconds: float = 0.05) -> None:
    rate = 22050
    n = int(rate * seconds)
    frames = bytearray()
    for i in range(n):
        envelope = 1.0 - i / n
        frames += struct.pack("<h", int(9000 * envelope * math.sin(2 * math.pi * pitch * i / rate)))
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def effect(path: pathlib.Path, seconds: float, start: float, end: float, noise: float) -> None:
    """A tone gliding from `start` to `end` Hz, mixed with a share `noise` of a fixed noise
    (a linear congruential sequence, so every run writes the same bytes), fading out."""
    rate = 22050
    n = int(rate * seconds)
    frames = bytearray()
    phase, seed = 0.0, 12345
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (start + (end - start) * t) / rate
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        grain = seed / 0x3FFFFFFF - 1.0
        sample = (1 - noise) * math.sin(phase) + noise * grain
        frames += struct.pack("<h", int(9000 * (1.0 - t) ** 2 * sample))
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def silent_mp3(path: pathlib.Path, seconds: float) -> None:
    # MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, mono, no padding: 417-byte frames of 1152 samples.
    # Zeroed side information means no coded bits, which every decoder plays as silence.
    header = bytes([0xFF, 0xFB, 0x90, 0xC0])
    frame = header + bytes(417 - len(header))
    count = math.ceil(seconds * 44100 / 1152)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(frame * count)


if __name__ == "__main__":
    click(ROOT / "sound/ui/clickBotton1.wav")
    click(ROOT / "sound/ui/button.wav", 660)
    click(ROOT / "sound/ui/attack.wav", 220, 0.12)
    click(ROOT / "sound/ui/beAttacked.wav", 140, 0.15)
    silent_mp3(ROOT / "music/village_loop.mp3", 2.0)
    silent_mp3(ROOT / "music/map_milin_loop.mp3", 2.0)
    # the run's end: the result scenes and the banner, each played once
    for name in ("battle_win", "battle_failed", "task_success", "task_failed"):
        silent_mp3(ROOT / ("music/%s.mp3" % name), 1.0)
    click(ROOT / "sound/ui/flip_card.wav", 1320, 0.04)
    # the pop-ups' close button and the mail list's tabs
    click(ROOT / "sound/ui/back.wav", 520, 0.06)
    click(ROOT / "sound/ui/tab.wav", 990, 0.04)
    # the map: a bomb going off and the skills' effects
    effect(ROOT / "sound/ui/boom.wav", 0.5, 90, 40, 0.8)
    effect(ROOT / "sound/ui/fireSkill1.wav", 0.4, 300, 120, 0.5)
    effect(ROOT / "sound/ui/iceSkill1.wav", 0.35, 1800, 1400, 0.1)
    effect(ROOT / "sound/ui/summonSkill1.wav", 0.4, 300, 900, 0.05)
    effect(ROOT / "sound/ui/thunderSkill.wav", 0.45, 160, 60, 0.9)
    effect(ROOT / "sound/ui/slide.wav", 0.12, 700, 1100, 0.2)
    # the honour shop's page turn
    effect(ROOT / "sound/ui/slide_2.wav", 0.15, 600, 1000, 0.2)
