#!/usr/bin/env python3
"""Draws the toolbar images and the program icon with ImageMagick's convert. The PNG files are
kept in the repository; run this only to change a drawing. Each toolbar image also gets a
NAME@2x.png twice its size, which Qt takes on screens scaled by 2 or more, so the images stay
sharp there."""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))


def draw_one(path, commands, size, canvas):
    args = ["convert", "-size", f"{canvas}x{canvas}", "xc:none"]
    for command in commands:
        args += command
    args += ["-resize", f"{size}x{size}", path]
    subprocess.run(args, check=True)


def draw(name, commands, size=16, canvas=32, high_resolution=True):
    draw_one(os.path.join(HERE, name + ".png"), commands, size, canvas)
    if high_resolution:
        draw_one(os.path.join(HERE, name + "@2x.png"), commands, 2 * size, canvas)


def prim(fill, stroke, width, *shapes):
    out = [["-fill", fill, "-stroke", stroke, "-strokewidth", str(width)]]
    for shape in shapes:
        out.append(["-draw", shape])
    return [item for group in out for item in group]


def text(colour, size, x, y, content):
    return ["-fill", colour, "-stroke", "none", "-font", "DejaVu-Sans-Bold", "-pointsize",
            str(size), "-draw", f"text {x},{y} '{content}'"]


def box(digit):
    return [prim("#d8d8e0", "#303040", 2, "roundrectangle 3,6 29,28 4,4"),
            text("#1040a0", 20, 10, 25, digit)]


def lens(colour):
    return [prim("none", "#202020", 4, "line 19,19 29,29"),
            prim("#ffffffa0", colour, 3, "circle 12,12 12,3")]


def find(digit):
    return [prim("#d8d8e0", "#303040", 2, "roundrectangle 12,12 31,31 3,3"),
            text("#1040a0", 15, 17, 29, digit), prim("#ffffffc0", "#206020", 3, "circle 10,10 10,2"),
            prim("none", "#206020", 4, "line 16,16 21,21")]


def unplug(digit):
    return [prim("#d8d8e0", "#303040", 2, "roundrectangle 12,12 31,31 3,3"),
            text("#1040a0", 15, 17, 29, digit),
            prim("none", "#c02020", 4, "line 2,2 12,12", "line 12,2 2,12")]


IMAGES = [
    ("new", [prim("white", "#404040", 2, "polygon 6,3 20,3 27,10 27,29 6,29"),
             prim("#c0c0c0", "#404040", 2, "polygon 20,3 20,10 27,10")]),
    ("open", [prim("#e8c040", "#805000", 2, "polygon 3,8 12,8 14,11 27,11 27,27 3,27"),
              prim("#f8dc70", "#805000", 2, "polygon 3,27 8,15 31,15 27,27")]),
    ("save", [prim("#3060b0", "#102040", 2, "rectangle 4,4 28,28"),
              prim("white", "none", 0, "rectangle 9,6 23,14"),
              prim("#c0c0c0", "none", 0, "rectangle 10,19 22,28")]),
    ("linkprober", [prim("#a0a0a0", "#303030", 2, "polygon 2,9 30,9 26,23 6,23"),
                    prim("black", "none", 0, "circle 8,14 9,14", "circle 13,14 14,14",
                         "circle 18,14 19,14", "circle 23,14 24,14", "circle 11,19 12,19",
                         "circle 16,19 17,19", "circle 21,19 22,19")]),
    ("model_kv4", box("4")),
    ("model_kv8", box("8")),
    ("find_kv4", find("4")),
    ("disconnect_kv4", unplug("4")),
    ("find_kv8", find("8")),
    ("disconnect_kv8", unplug("8")),
    ("reset_parameters", [prim("none", "#c06000", 4, "arc 5,5 27,27 30,330"),
                          prim("#c06000", "none", 0, "polygon 22,1 30,9 20,12")]),
    ("reset_widths", [prim("white", "#404040", 2, "rectangle 2,6 30,26", "line 11,6 11,26",
                           "line 21,6 21,26"),
                      prim("#1040a0", "none", 0, "polygon 12,16 16,12 16,20",
                           "polygon 20,16 16,12 16,20")]),
    ("send_setup", [prim("#d8d8e0", "#303040", 2, "roundrectangle 16,4 30,28 3,3"),
                    prim("#20a020", "#106010", 1, "polygon 2,12 10,12 10,7 17,16 10,25 10,20 2,20")]),
    ("read_setup", [prim("#d8d8e0", "#303040", 2, "roundrectangle 16,4 30,28 3,3"),
                    prim("#2060c0", "#103060", 1, "polygon 17,12 9,12 9,7 2,16 9,25 9,20 17,20")]),
]

for image_name, commands in IMAGES:
    draw(image_name, commands)

# The program's icon: the interface with a gage dial, for the window and the desktop.
APP = [prim("#d8d8e0", "#303040", 4, "roundrectangle 6,14 122,114 12,12"),
       prim("white", "#303040", 4, "circle 44,64 44,30"),
       prim("none", "#c02020", 6, "line 44,64 64,42"),
       prim("#2060c0", "none", 0, "rectangle 88,36 110,48", "rectangle 88,58 110,70",
            "rectangle 88,80 110,92")]
draw("kv-interface-setup", APP, size=128, canvas=128, high_resolution=False)

# The setup file's icon: a page with a turned corner and the interface's dial on it.
DOCUMENT = [prim("white", "#303040", 4, "polygon 22,6 84,6 108,30 108,122 22,122"),
            prim("#d8d8e0", "#303040", 3, "polygon 84,6 84,30 108,30"),
            prim("white", "#303040", 4, "circle 56,74 56,50"),
            prim("none", "#c02020", 5, "line 56,74 70,58"),
            prim("#2060c0", "none", 0, "rectangle 84,56 98,64", "rectangle 84,72 98,80",
                 "rectangle 84,88 98,96")]


def draw_scaled(path, commands, size):
    """Draws a 128-pixel drawing at SIZE, scaled as a drawing rather than as pixels."""
    canvas = max(size, 128)
    scale = canvas / 128
    args = ["convert", "-size", f"{canvas}x{canvas}", "xc:none",
            "-affine", f"{scale},0,0,{scale},0,0"]
    for command in commands:
        args += command
    args += ["-resize", f"{size}x{size}", path]
    subprocess.run(args, check=True)


# The desktop's icon theme takes each in the usual sizes (hicolor/SIZE/apps and mimetypes), and
# Windows takes the file's icon from an .ico holding several of them.
HICOLOR_SIZES = [16, 24, 32, 48, 64, 128, 256]
for icon_size in HICOLOR_SIZES:
    folder = os.path.join(HERE, "hicolor", f"{icon_size}x{icon_size}")
    os.makedirs(os.path.join(folder, "apps"), exist_ok=True)
    os.makedirs(os.path.join(folder, "mimetypes"), exist_ok=True)
    draw_scaled(os.path.join(folder, "apps", "kv-interface-setup.png"), APP, icon_size)
    draw_scaled(os.path.join(folder, "mimetypes", "application-x-vlmw-kv.png"), DOCUMENT,
                icon_size)
subprocess.run(["convert"] + [os.path.join(HERE, "hicolor", f"{n}x{n}", "mimetypes",
                                           "application-x-vlmw-kv.png")
                              for n in (16, 24, 32, 48, 256)]
               + [os.path.join(HERE, "kv-setup-file.ico")], check=True)
