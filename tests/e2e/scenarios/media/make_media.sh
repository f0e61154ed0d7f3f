#!/bin/sh
# Makes the scenarios' media once (the files are committed): garden.jpg, a picture for the photo
# library (ImageMagick), and voice.wav, one second of a 440 Hz tone swelling and fading, 8000 Hz
# 16-bit mono, for the microphone (Python 3, standard library).
set -e
cd "$(dirname "$0")"
convert -size 240x180 xc:'#8ecae6' -fill '#4caf50' -draw 'rectangle 0,130 240,180' \
    -fill '#795548' -draw 'rectangle 112,70 128,135' -fill '#2e7d32' -draw 'circle 120,65 120,25' \
    -fill '#e53935' -draw 'circle 105,60 105,50' -draw 'circle 135,75 135,65' \
    -fill '#ffd54f' -draw 'circle 205,35 205,17' -strip -quality 85 garden.jpg
python3 - <<'PY'
import math, struct, wave
rate = 8000
with wave.open("voice.wav", "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(rate)
    w.writeframes(b"".join(struct.pack("<h", int(9000 * math.sin(2 * math.pi * 440 * i / rate) * math.sin(math.pi * i / rate)))
                           for i in range(rate)))
PY
