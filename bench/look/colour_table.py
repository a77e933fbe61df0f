#!/usr/bin/python3
"""The colour looks against the grey best look, as the eye sees them in colour.

usage: bench/look/colour_table.py --score PATH/colour_score.py [--cli BUILD/src/cli/vezozu-cli]
                                  [--look colour] [--palette pepto] [--keep DIR] [PHOTO...]
Without photos: the photographs of Debian's python3-skimage (skimage/data).

Each whole photo goes to `vezozu-cli --look LOOK --c64-bmp OUT PHOTO` (cover fit) and to
`--look best`; colour_score.py (the measure: the photo scaled to cover 320x200, both pictures
blurred 3x3 in linear light, mean CIEDE2000 in CIELAB, blurred PSNR of the luma) scores both.
Also times the whole colour run against FFmpeg's a64multi on the photo's grey frame.
Needs ffmpeg, python3-numpy and python3-pil.
"""
import argparse, os, runpy, subprocess, sys, tempfile, time, types
import numpy as np
from PIL import Image

PHOTOS = ['astronaut.png', 'camera.png', 'chelsea.png', 'coffee.png', 'coins.png', 'moon.png',
          'motorcycle_left.png', 'rocket.jpg', 'hubble_deep_field.jpg', 'brick.png', 'grass.png', 'gravel.png']
SKIMAGE_DATA = '/usr/lib/python3/dist-packages/skimage/data'


def timed(args, repeats=3):
    best = None
    for _ in range(repeats):
        t = time.perf_counter()
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
        best = min(best or 1e9, time.perf_counter() - t)
    return best


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--score', required=True, help='colour_score.py')
    ap.add_argument('--cli', default='build/src/cli/vezozu-cli')
    ap.add_argument('--look', default='colour')
    ap.add_argument('--palette', default='pepto')
    ap.add_argument('--keep')
    ap.add_argument('photos', nargs='*')
    a = ap.parse_args()
    score = types.SimpleNamespace(**runpy.run_path(a.score))
    photos = a.photos or [os.path.join(SKIMAGE_DATA, p) for p in PHOTOS]
    work = a.keep or tempfile.mkdtemp()
    os.makedirs(work, exist_ok=True)
    rows = []
    print(f"{'photo':22s} {'dE00':>7s} {'grey':>7s} {'Y dB':>7s} {'grey Y':>7s} {'run s':>7s} {'a64 s':>7s}")
    for photo in photos:
        name = os.path.splitext(os.path.basename(photo))[0]
        src = score.cover_frame_rgb(photo)
        res = {}
        for look in (a.look, 'best'):
            out = os.path.join(work, f'{name}.{look}.bmp')
            args = [a.cli, '--look', look, '--palette', a.palette, '--c64-bmp', out, photo]
            seconds = timed(args, 3 if look == a.look else 1)
            res[look] = score.score_arrays(src, score.load_view(out)) + (seconds,)
        grey = os.path.join(work, f'{name}.grey.pgm')
        Image.fromarray(((src[..., 0].astype(int) + src[..., 1] + src[..., 2]) // 3).astype(np.uint8), 'L').save(grey)
        a64 = timed(['ffmpeg', '-v', 'error', '-y', '-i', grey, '-c:v', 'a64multi', '-global_quality', '118',
                     os.path.join(work, f'{name}.a64')])
        c, g = res[a.look], res['best']
        rows.append((c[0], g[0], c[2], g[2], c[3], a64))
        print(f"{name:22s} {c[0]:7.3f} {g[0]:7.3f} {c[2]:7.2f} {g[2]:7.2f} {c[3]:7.3f} {a64:7.3f}", flush=True)
    r = np.array(rows)
    print(f"{'mean':22s} {r[:, 0].mean():7.3f} {r[:, 1].mean():7.3f} {r[:, 2].mean():7.2f} {r[:, 3].mean():7.2f} "
          f"{r[:, 4].mean():7.3f} {r[:, 5].mean():7.3f}")
    print(f"better than the grey best look on {(r[:, 0] < r[:, 1]).sum()} of {len(r)}; "
          f"luma {r[:, 2].mean() - r[:, 3].mean():+.2f} dB; run / a64multi {r[:, 4].mean() / r[:, 5].mean():.2f}")


if __name__ == '__main__':
    main()
