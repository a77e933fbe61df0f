#!/usr/bin/python3
"""The look against FFmpeg's a64multi, as the eye sees them: in linear light.

usage: bench/look/linear_table.py [--cli BUILD/src/cli/vezozu-cli] [--look best] [--keep DIR]
                                  [--pictures DIR] [PHOTO...]
Without photos: the photographs of Debian's python3-skimage (skimage/data).

Each photo is scaled to cover 320x200 (Lanczos, centred crop) and made grey, (R+G+B)//3. The look
runs `vezozu-cli --look LOOK --fit cut --process --c64-bmp OUT FRAME`; a64multi encodes the same
frame and its two alternating character sets are decoded (bit pairs 00..11 = 149, 108, 68, 0).
Both are blurred 3x3 in linear light (gamma 2.2; a64multi's two pictures averaged in linear light
first), turned back into grey values, and scored against the source blurred alike: PSNR, and SSIM
(Gaussian 11x11, sigma 1.5). The grey-value blurred PSNR (the older measure) is printed beside.
With --pictures, DIR/NAME.png shows source, look and a64multi (its two pictures' mean in light) side
by side, each pixel doubled. Needs ffmpeg, python3-numpy and python3-pil.
"""
import argparse, os, subprocess, sys, tempfile, time
import numpy as np
from PIL import Image

PHOTOS = ['astronaut.png', 'camera.png', 'chelsea.png', 'coffee.png', 'coins.png', 'moon.png',
          'motorcycle_left.png', 'rocket.jpg', 'hubble_deep_field.jpg', 'brick.png', 'grass.png', 'gravel.png']
SKIMAGE_DATA = '/usr/lib/python3/dist-packages/skimage/data'
A64_GREYS = np.array([149, 108, 68, 0], dtype=np.float64)  # a64multi's bit pairs 00, 01, 10, 11


def cover_frame(path):
    img = Image.open(path).convert('RGB')
    w, h = img.size
    k = max(320 / w, 200 / h)
    sw, sh = max(320, round(w * k)), max(200, round(h * k))
    img = img.resize((sw, sh), Image.LANCZOS)
    left, top = (sw - 320) // 2, (sh - 200) // 2
    a = np.asarray(img.crop((left, top, left + 320, top + 200)), dtype=np.int32)
    return (a[:, :, 0] + a[:, :, 1] + a[:, :, 2]) // 3


def a64_pictures(frame, work):
    pgm, out = os.path.join(work, 'a64.pgm'), os.path.join(work, 'a64.a64')
    Image.fromarray(frame.astype(np.uint8), 'L').save(pgm)
    t = time.perf_counter()
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-i', pgm, '-c:v', 'a64multi', '-global_quality', '118', out],
                   check=True)
    seconds = time.perf_counter() - t
    body = np.frombuffer(open(out, 'rb').read()[2:], dtype=np.uint8)
    sets, screen = body[:4096].reshape(2, 256, 8), body[4096:5096].reshape(25, 40)
    y, x = np.mgrid[0:200, 0:320]
    codes = screen[y // 8, x // 8]
    shift = 6 - 2 * ((x % 8) // 2)
    pictures = [A64_GREYS[(s[codes, y % 8] >> shift) & 3] for s in sets]
    return pictures, seconds


def blur(a):
    p = np.pad(a.astype(np.float64), 1, mode='edge')
    return sum(p[dy:dy + a.shape[0], dx:dx + a.shape[1]] for dy in range(3) for dx in range(3)) / 9.0


def lin(v):
    return (np.asarray(v, dtype=np.float64) / 255.0) ** 2.2


def unlin(l):
    return 255.0 * np.clip(l, 0, None) ** (1 / 2.2)


def psnr(a, b):
    mse = np.mean((a - b) ** 2)
    return 99.0 if mse == 0 else 10 * np.log10(255.0 ** 2 / mse)


def gauss(a, sigma=1.5, r=5):
    x = np.arange(-r, r + 1)
    k = np.exp(-x * x / (2 * sigma * sigma))
    k /= k.sum()
    p = np.pad(a, ((r, r), (0, 0)), mode='reflect')
    a = sum(k[i] * p[i:i + a.shape[0], :] for i in range(2 * r + 1))
    p = np.pad(a, ((0, 0), (r, r)), mode='reflect')
    return sum(k[i] * p[:, i:i + a.shape[1]] for i in range(2 * r + 1))


def ssim(x, y, L=255.0):
    c1, c2 = (0.01 * L) ** 2, (0.03 * L) ** 2
    mx, my = gauss(x), gauss(y)
    sxx, syy, sxy = gauss(x * x) - mx * mx, gauss(y * y) - my * my, gauss(x * y) - mx * my
    return float((((2 * mx * my + c1) * (2 * sxy + c2)) / ((mx * mx + my * my + c1) * (sxx + syy + c2))).mean())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--cli', default='build/src/cli/vezozu-cli')
    ap.add_argument('--look', default='best')
    ap.add_argument('--keep')
    ap.add_argument('--pictures')
    ap.add_argument('photos', nargs='*')
    args = ap.parse_args()
    photos = args.photos or [os.path.join(SKIMAGE_DATA, p) for p in PHOTOS]
    work = args.keep or tempfile.mkdtemp()
    os.makedirs(work, exist_ok=True)
    eye = lambda v: unlin(blur(lin(v)))
    rows = []
    print(f"{'photo':18} {'ours':>6} {'a64':>6} {'lead':>6}  {'ssim':>5} {'a64':>5}  {'grey':>6} {'a64':>6}"
          f"  {'ms':>5} {'a64ms':>5}")
    for photo in photos:
        name = os.path.splitext(os.path.basename(photo))[0]
        frame = cover_frame(photo)
        src_png, ours_bmp = os.path.join(work, name + '.png'), os.path.join(work, name + '.c64.bmp')
        Image.fromarray(frame.astype(np.uint8), 'L').save(src_png)
        t = time.perf_counter()
        subprocess.run([args.cli, '--look', args.look, '--fit', 'cut', '--process', '--c64-bmp', ours_bmp, src_png],
                       check=True, stdout=subprocess.DEVNULL)
        ours_seconds = time.perf_counter() - t
        ours = np.asarray(Image.open(ours_bmp).convert('L'), dtype=np.float64)
        (a, b), a64_seconds = a64_pictures(frame, work)
        src = frame.astype(np.float64)
        want = eye(src)
        a64_eye = unlin(blur((lin(a) + lin(b)) / 2))
        row = (psnr(want, eye(ours)), psnr(want, a64_eye), ssim(want, eye(ours)), ssim(want, a64_eye),
               psnr(blur(src), blur(ours)), psnr(blur(src), blur((a + b) / 2)), ours_seconds, a64_seconds)
        rows.append(row)
        if args.pictures:
            os.makedirs(args.pictures, exist_ok=True)
            side = np.concatenate([src, ours, unlin((lin(a) + lin(b)) / 2)], axis=1)
            Image.fromarray(np.clip(np.rint(side), 0, 255).astype(np.uint8), 'L').resize(
                (side.shape[1] * 2, side.shape[0] * 2), Image.NEAREST).save(os.path.join(args.pictures, name + '.png'))
        print(f"{name:18} {row[0]:6.2f} {row[1]:6.2f} {row[0] - row[1]:+6.2f}  {row[2]:5.3f} {row[3]:5.3f}"
              f"  {row[4]:6.2f} {row[5]:6.2f}  {row[6] * 1000:5.0f} {row[7] * 1000:5.0f}", flush=True)
    m = np.mean(np.array(rows), axis=0)
    ahead = sum(r[0] > r[1] for r in rows)
    print(f"{'mean':18} {m[0]:6.2f} {m[1]:6.2f} {m[0] - m[1]:+6.2f}  {m[2]:5.3f} {m[3]:5.3f}"
          f"  {m[4]:6.2f} {m[5]:6.2f}  {m[6] * 1000:5.0f} {m[7] * 1000:5.0f}")
    print(f"ahead of a64multi in linear-light blurred PSNR on {ahead} of {len(rows)}; "
          f"SSIM ahead on {sum(r[2] >= r[3] for r in rows)}")


if __name__ == '__main__':
    sys.exit(main())
