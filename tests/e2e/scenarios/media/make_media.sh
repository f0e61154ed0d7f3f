#!/bin/sh
# Makes the scenarios' media once (the files are committed): garden.jpg, a picture for the photo
# library (ImageMagick), not-a-picture.jpg and cut-short.jpg, voice.wav, one second of a 440 Hz tone
# swelling and fading, 8000 Hz 16-bit mono, for the microphone (Python 3, standard library), and
# clip.mp4, two seconds of a test pattern with a counter and a 440 Hz tone, 160x120 at 15 frames a
# second, H.264 and AAC, for a video message (the ffmpeg program).
set -e
cd "$(dirname "$0")"
convert -size 240x180 xc:'#8ecae6' -fill '#4caf50' -draw 'rectangle 0,130 240,180' \
    -fill '#795548' -draw 'rectangle 112,70 128,135' -fill '#2e7d32' -draw 'circle 120,65 120,25' \
    -fill '#e53935' -draw 'circle 105,60 105,50' -draw 'circle 135,75 135,65' \
    -fill '#ffd54f' -draw 'circle 205,35 205,17' -strip -quality 85 garden.jpg
# Two files the photo library must not list: a text under a picture's name, and garden.jpg cut
# short.
printf '这不是照片\n' > not-a-picture.jpg
head -c 1400 garden.jpg > cut-short.jpg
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
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=160x120:rate=15:duration=2" \
    -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=2" -c:v libx264 -preset veryslow -crf 30 \
    -pix_fmt yuv420p -profile:v baseline -c:a aac -b:a 32k -ac 1 -movflags +faststart -shortest \
    -fflags +bitexact -map_metadata -1 clip.mp4
