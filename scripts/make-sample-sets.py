#!/usr/bin/env python3
# Makes the bundled galaxy sets, the set list and the Milky Way background map in data/ from the
# CSV catalogues in data/catalogs/. Python 3 standard library only; the same input gives the same bytes.
#
#   python3 scripts/make-sample-sets.py [--catalogs DIR] [--out DIR]

import argparse
import csv
import math
import os
import struct
import sys
import zlib

# Frames. The catalogues give J2000 (FK5) positions, and the sets keep them as they are. A set
# file's format turns equatorial positions into galactic and supergalactic ones by its own
# 1950-epoch frames; the Messier set, whose supergalactic angles are shown in equatorial form, is
# written by those frames (below), so that they turn back into the catalogue's J2000 positions. The
# Milky Way Satellites set, given and shown in galactic angles, takes them by the IAU definition from
# the J2000 positions, as astropy's Galactic frame does; and every set names its galactic centre in
# the frame of its own angles: J2000 for equatorial data, (0, 0) for galactic.
#
# FK5 (J2000) to IAU galactic: astropy 5.2's rotation, as catalogue/CelestialTransforms.cpp holds it.
FK5_J2000_TO_GALACTIC = (
    (-0.05487553939571451, -0.8734371047274333, -0.4838349917703224),
    (0.49410945362336345, -0.44482959429881663, 0.74698224870205),
    (-0.8676661356858694, -0.1980763896109499, 0.4559837945175692),
)


def _unit_vector(longitude, latitude):
    lon, lat = math.radians(longitude), math.radians(latitude)
    return (math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon), math.sin(lat))


def _direction(v):
    longitude = math.degrees(math.atan2(v[1], v[0]))
    if longitude < 0:
        longitude += 360
    return longitude % 360, math.degrees(math.atan2(v[2], math.hypot(v[0], v[1])))


def j2000_to_iau_galactic(ra_degrees, dec):
    v = _unit_vector(ra_degrees, dec)
    return _direction([sum(row[i] * v[i] for i in range(3)) for row in FK5_J2000_TO_GALACTIC])


def iau_galactic_to_j2000(l, b):
    v = _unit_vector(l, b)
    return _direction([sum(FK5_J2000_TO_GALACTIC[k][i] * v[k] for k in range(3)) for i in range(3)])


# ---------------------------------------------------------------------------------------------
# Angle arithmetic and pole-frame rotations of the set file's own 1950 frames, written exactly as
# the catalogue library computes them (same constants, same order of operations), so angles written
# here in supergalactic form turn back into the same positions the equatorial input would give.

FULL_TURN = 6.283185307179586

SUPERGALACTIC_FROM_EQUATORIAL_FRAME = (15.6167, 283.2, -63.23)


def deg_to_rad(a):
    return a * FULL_TURN / 360


def rad_to_deg(r):
    return r * 360 / FULL_TURN


def sin_deg(a):
    return math.sin(deg_to_rad(a))


def cos_deg(a):
    return math.cos(deg_to_rad(a))


def arc_sin_deg(s):
    s = max(-1.0, min(1.0, s))
    if abs(s) == 1.0:
        return math.copysign(90.0, s)
    return rad_to_deg(math.atan(s / math.sqrt(1 - s * s)))


def arc_tan_deg(t):
    return rad_to_deg(math.atan(t))


def fold_angle_into_range(c, low, high):
    while c < low or c > high:
        c = c + 180 if c - low < 0 else c - 180
    return c


def arc_tan2_deg(y, x):
    c = 90.0 if x == 0 else arc_tan_deg(y / x)
    if y >= 0 and x >= 0:
        c = fold_angle_into_range(c, 0, 90)
    elif y >= 0 and x < 0:
        c = fold_angle_into_range(c, 90, 180)
    elif y < 0 and x < 0:
        c = fold_angle_into_range(c, 180, 270)
    elif y < 0 and x >= 0:
        c = fold_angle_into_range(c, 270, 360)
    return c


def wrap_longitude(longitude):
    if longitude < 0:
        longitude += 360
    if longitude > 360:
        longitude -= 360
    return longitude


def rotate_to_pole_frame(frame, longitude, latitude):
    """(longitude, latitude) in the base system -> (longitude, latitude) in the target system."""
    pole_latitude, pole_longitude, node_longitude = frame
    delta = longitude - pole_longitude
    s = (cos_deg(latitude) * cos_deg(pole_latitude) * cos_deg(delta)
         + sin_deg(latitude) * sin_deg(pole_latitude))
    new_latitude = arc_sin_deg(s)
    y = sin_deg(latitude) - sin_deg(new_latitude) * sin_deg(pole_latitude)
    x = cos_deg(latitude) * sin_deg(delta) * cos_deg(pole_latitude)
    return wrap_longitude(arc_tan2_deg(y, x) + node_longitude), new_latitude


def equatorial_to_supergalactic(ra_degrees, dec):
    return rotate_to_pole_frame(SUPERGALACTIC_FROM_EQUATORIAL_FRAME, ra_degrees, dec)


# ---------------------------------------------------------------------------------------------
# The galaxy set file: a header of 22 lines, an optional legend, ten lines per galaxy. Every value
# line starts with a 29-character label column that the reader skips.

LABEL_COLUMN = 29

# Colours by coarse type; every one reads well on the viewer's black background.
TYPE_COLOURS = [
    ("spiral", "Blue"),
    ("lenticular", "GreenBlue"),
    ("elliptical", "Orange"),
    ("irregular", "Green"),
    ("dwarf spheroidal", "Pink"),
    ("dwarf elliptical", "Salmon"),
    ("dwarf irregular", "YellowGreen"),
    ("dwarf", "Purple"),
    ("compact", "Red"),
    ("peculiar", "Brown"),
    ("unknown", "Gray"),
]
TYPE_COLOUR = dict(TYPE_COLOURS)

MILKY_WAY_NAME = "Milky Way (Galactic Centre)"
SUN_TO_GALACTIC_CENTRE_KPC = 8.0
MILKY_WAY_SATELLITE_REACH_KPC = 150.0  # the Milky Way Satellites set: every galaxy this near


def value_line(label, value):
    assert len(label) < LABEL_COLUMN, label
    return label.ljust(LABEL_COLUMN) + value


class SetWriter:
    """Collects the lines of one galaxy set file."""

    def __init__(self, header_notes, title, data_unit, data_system, display_system, display_unit,
                 default_colour, steps, lines_on, labels_on, second_grid_on, camera_z, grid_height,
                 background_map):
        assert len(header_notes) == 4
        sphere_step, line_step, label_step = steps
        self.lines = list(header_notes) + [
            value_line("Title:", title),
            value_line("Data distance unit:", data_unit),
            value_line("Data coordinate system:", data_system),
            value_line("Display coordinate system:", display_system),
            value_line("Display distance unit:", display_unit),
            value_line("Default colour:", default_colour),
            value_line("Sphere size step (-8..8):", sphere_step),
            value_line("Stem width step (-8..8):", line_step),
            value_line("Label size step (-8..8):", label_step),
            value_line("Stems on (yes/no):", lines_on),
            value_line("Labels on (yes/no):", labels_on),
            value_line("Second grid on (yes/no):", second_grid_on),
            value_line("Camera Z (-120..-10):", camera_z),
            value_line("Grid height (-50..50):", grid_height),
            value_line("Background map:", background_map),
            "",
            "",
        ]
        self.data_system = data_system
        self.data_unit = data_unit
        self.count = 0
        self.total = None

    def legend(self, rows):
        self.lines.append("Legend")
        for colour, text in rows:
            self.lines.append(value_line(colour, text))
        self.lines.append("&&&")
        self.lines.append("Galaxies follow, ten lines each.")

    def no_legend(self):
        self.lines.append("No legend; galaxies follow, ten lines each.")

    def galaxy(self, name, first_angle, second_angle, distance, colour, stem, label, type_text, note):
        first_label, second_label = {
            "Equatorial": ("Right ascension (hours):", "Declination (degrees):"),
            "Galactic": ("Galactic longitude (deg):", "Galactic latitude (deg):"),
            "Supergalactic": ("Supergalactic long. (deg):", "Supergalactic lat. (deg):"),
        }[self.data_system]
        self.count += 1
        self.lines += [
            f"Galaxy {self.count}",
            value_line("Name:", name),
            value_line(first_label, first_angle),
            value_line(second_label, second_angle),
            value_line(f"Distance ({self.data_unit}):", distance),
            value_line("Colour:", colour),
            value_line("Stem (always/never/toggle):", stem),
            value_line("Label (always/never/toggle):", label),
            value_line("Type:", type_text),
            value_line(note[0], note[1]),
        ]

    def write(self, path):
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(self.lines) + "\n")
        return self.count


def angle_text(value):
    return f"{value:.6f}"


def read_csv(catalogs, name):
    with open(os.path.join(catalogs, name), encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def type_legend(rows, default_type=None, default_colour=None, extra=()):
    """Legend rows for the types present, in the fixed order of TYPE_COLOURS."""
    present = {r["type"] for r in rows}
    legend = list(extra)
    for type_name, colour in TYPE_COLOURS:
        if type_name in present:
            shown = default_colour if type_name == default_type else colour
            legend.append((shown, type_name))
    return legend


# What each set's angles are, for its free header lines.
J2000_POSITIONS = "positions J2000 (FK5), the galactic centre's too"
IAU_GALACTIC = "galactic angles by the IAU definition from the J2000 (FK5) positions"
SET_FILE_SUPERGALACTIC = "supergalactic angles by the set file's 1950 frame from the J2000 positions"


def source_notes(set_name, csv_name, what, frame):
    return [
        f"Nebrivanta galaxy set \"{set_name}\": {what}",
        f"Made by scripts/make-sample-sets.py from data/catalogs/{csv_name}",
        f"Source: Stellarium DSO catalogue (stellarium-data 0.22.2-1), GPL-2+; {frame}.",
        "Value lines: a 29-character label column, then the value.",
    ]


def make_local_group(catalogs, out):
    """Equatorial data in kpc shown in supergalactic kly, with the Milky Way's centre added."""
    rows = read_csv(catalogs, "local_group.csv")
    name = "Local Group"
    w = SetWriter(source_notes(name, "local_group.csv", "31 galaxies within 3 Mpc and the Milky Way",
                               J2000_POSITIONS),
                  "The Local Group and its neighbours within 3 Mpc", "kpc", "Equatorial",
                  "Supergalactic", "kly", "Blue", ("2", "0", "0"), "yes", "no", "Yes", "Default",
                  "Default", "none")
    w.legend(type_legend(rows, extra=[("White", "Milky Way (its centre; the Sun is at the origin)")]))
    gc_ra, gc_dec = iau_galactic_to_j2000(0.0, 0.0)
    w.galaxy(MILKY_WAY_NAME, f"{gc_ra / 15:.6f}", angle_text(gc_dec), f"{SUN_TO_GALACTIC_CENTRE_KPC:g}",
             "White", "toggle", "always", "spiral (barred)", ("Added by:", "make-sample-sets.py"))
    # At this scale the companions crowd round their hosts and their labels would cover the hosts'
    # own: the Milky Way's (which have a set of their own) and M 31's further ones show their labels
    # only with the label switch; M 32 and M 110, right on M 31, never do.
    never_labelled = {"M 32", "M 110"}
    switch_labelled = {"NGC 147", "NGC 185"}
    for r in rows:
        colour = "Default" if r["type"] == "spiral" else TYPE_COLOUR[r["type"]]
        if r["name"] in never_labelled:
            label = "never"
        elif r["name"] in switch_labelled or float(r["distance"]) <= MILKY_WAY_SATELLITE_REACH_KPC:
            label = "toggle"
        else:
            label = "always"
        w.galaxy(r["name"], r["ra_hours"], r["dec_deg"], r["distance"], colour, "toggle", label, r["type"],
                 ("Catalogue distance:", f"{r['distance']} {r['unit']}"))
    return name, w.write(os.path.join(out, f"{name}.txt"))


# The Milky Way map: face-on, seen from the north galactic pole, the Galactic Centre in the middle.
# The picture's top points to galactic longitude 0 and its left to longitude 90, as the viewer lays
# it; the Sun lies 8 kpc below the centre.
MAP_NAME = "Milky Way Map"
MAP_SIDE = 1400          # pixels
MAP_SCALE = 0.2          # kpc per pixel
MAP_CENTRE = MAP_SIDE // 2
SUN_ROW = MAP_CENTRE + round(SUN_TO_GALACTIC_CENTRE_KPC / MAP_SCALE)  # t: pixels from the top
SUN_COLUMN = MAP_CENTRE                                               # l: pixels from the left


def make_milky_way_satellites(catalogs, out):
    """The nearest members in galactic angles and kpc, over the Milky Way map, shown in kly."""
    rows = [r for r in read_csv(catalogs, "local_group.csv")
            if float(r["distance"]) <= MILKY_WAY_SATELLITE_REACH_KPC]
    name = "Milky Way Satellites"
    w = SetWriter(source_notes(name, "local_group.csv", "the galaxies within 150 kpc, over a Milky Way map",
                               IAU_GALACTIC),
                  "Satellites of the Milky Way within 150 kpc", "kpc", "Galactic", "Galactic", "kly",
                  "White", ("2", "1", "2"), "Yes", "Yes", "yes", "-80", "10", MAP_NAME)
    w.legend(type_legend(rows, extra=[("White", "Milky Way (centre); the Sun is at the origin")]))
    w.galaxy(MILKY_WAY_NAME, angle_text(0.0), angle_text(0.0), f"{SUN_TO_GALACTIC_CENTRE_KPC:g}",
             "Default", "never", "always", "spiral (barred)", ("Added by:", "make-sample-sets.py"))
    for r in rows:
        l, b = j2000_to_iau_galactic(float(r["ra_hours"]) * 15, float(r["dec_deg"]))
        w.galaxy(r["name"], angle_text(l), angle_text(b), r["distance"], TYPE_COLOUR[r["type"]], "always",
                 "always", r["type"], ("Catalogue distance:", f"{r['distance']} {r['unit']}"))
    return name, w.write(os.path.join(out, f"{name}.txt"))


def make_messier(catalogs, out):
    """Supergalactic data angles in Mpc, shown in equatorial Mly."""
    rows = read_csv(catalogs, "messier_galaxies.csv")
    name = "Messier Galaxies"
    w = SetWriter(source_notes(name, "messier_galaxies.csv", "the 39 Messier galaxies with a distance",
                               SET_FILE_SUPERGALACTIC),
                  "Messier galaxies \u2014 39 of Messier\u2019s 40 (M 65 has no distance)", "Mpc",
                  "Supergalactic", "Equatorial", "Mly", "Orange", ("1", "0", "0"), "yes", "yes",
                  "no", "-65.5", "Default", "none")
    w.legend(type_legend(rows))
    for r in rows:
        sgl, sgb = equatorial_to_supergalactic(float(r["ra_hours"]) * 15, float(r["dec_deg"]))
        colour = "Default" if r["type"] == "elliptical" else TYPE_COLOUR[r["type"]]
        w.galaxy(r["name"], angle_text(sgl), angle_text(sgb), r["distance"], colour, "always", "toggle",
                 r["type"], ("Right ascension (hours):", r["ra_hours"]))
    return name, w.write(os.path.join(out, f"{name}.txt"))


def make_nearby(catalogs, out):
    """Every galaxy with a catalogue distance, shown in supergalactic Mpc; only named ones labelled."""
    rows = read_csv(catalogs, "nearby_galaxies.csv")
    name = "Nearby Galaxies"
    notes = source_notes(name, "nearby_galaxies.csv", f"all {len(rows)} galaxies with a catalogue distance",
                         "positions J2000 (FK5)")
    w = SetWriter(notes,
                  f"{len(rows)} galaxies with catalogue distances (0.05 to 333 Mpc)", "Mpc", "Equatorial",
                  "Supergalactic", "Mpc", "Blue", ("-4", "-5", "-3"), "no", "No", "yes", "Default", "20",
                  "none")
    w.legend(type_legend(rows, default_type="spiral", default_colour="Blue"))
    for r in rows:
        colour = "Default" if r["type"] == "spiral" else TYPE_COLOUR[r["type"]]
        # Galaxies with a proper name keep their label; the rest follow the label switch.
        label = "always" if "(" in r["name"] else "toggle"
        w.galaxy(r["name"], r["ra_hours"], r["dec_deg"], r["distance"], colour, "toggle", label, r["type"],
                 ("Catalogue distance:", f"{r['distance']} {r['unit']}"))
    return name, w.write(os.path.join(out, f"{name}.txt"))


def make_nearby_extended(catalogs, out):
    """The 5800-galaxy stress set: redshift-distance rows coloured apart, everything labelled."""
    rows = read_csv(catalogs, "nearby_galaxies_extended.csv")
    assert len(rows) == 5800, len(rows)
    from_redshift = sum(1 for r in rows if r["distance_method"] == "hubble_law_H0_70")
    name = "Nearby Galaxies Extended"
    notes = source_notes(name, "nearby_galaxies_extended.csv", "5800 galaxies, some placed by redshift",
                         "positions J2000 (FK5)")
    w = SetWriter(notes,
                  f"5800 nearby galaxies, {from_redshift} of them placed by redshift", "Mpc", "Equatorial",
                  "Galactic", "Mly", "GreenBlue", ("-5", "-6", "-4"), "yes", "yes", "no", "-90", "Default",
                  "none")
    w.legend([
        ("GreenBlue", f"distance from the catalogue ({len(rows) - from_redshift})"),
        ("Orange", f"distance from redshift, Hubble law, H0 = 70 km/s/Mpc ({from_redshift})"),
    ])
    for r in rows:
        catalogued = r["distance_method"] == "catalogue"
        w.galaxy(r["name"], r["ra_hours"], r["dec_deg"], r["distance"], "Default" if catalogued else "Orange",
                 "toggle", "toggle", r["type"],
                 ("Distance from:", "catalogue" if catalogued else "redshift (H0 = 70 km/s/Mpc)"))
    return name, w.write(os.path.join(out, f"{name}.txt"))


# ---------------------------------------------------------------------------------------------
# The map picture, drawn here and written as an RGBA PNG with zlib and struct.

def write_png(path, width, height, rgba_rows):
    def chunk(kind, payload):
        return (struct.pack(">I", len(payload)) + kind + payload
                + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))

    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


# Arms as logarithmic spirals r = r0 * exp(k * (phi - phi0)), phi counted like galactic longitude
# about the centre. The Galaxy turns clockwise seen from the north, so trailing arms wind outwards
# counter-clockwise: phi grows with r.
SPIRAL_PITCH_DEGREES = 12.5
# Start angles are chosen so that, on the line from the centre through the Sun (angle 180), the
# arms cross at about the radii they have there: Perseus 10 kpc, Sagittarius-Carina 6.5 kpc,
# Scutum-Centaurus 5 kpc, Norma by the bar's end and again, as the Outer arm, at 12.9 kpc.
ARMS = [  # start angle in degrees, counted from the direction away from the Sun; weight
    (245.5, 1.0),   # Perseus
    (65.5, 1.0),    # Scutum-Centaurus
    (356.8, 0.55),  # Sagittarius-Carina
    (176.8, 0.55),  # Norma and Outer
]
ARM_START_KPC = 3.2
DISC_EDGE_KPC = 16.0
BAR_ANGLE_DEGREES = 27.0   # between the bar's near end and the Sun-centre line
HALO_RINGS_KPC = (50.0, 100.0)


def galaxy_brightness(x, y):
    """Brightness and blueness of the face-on disc at (x, y) kpc from the centre, x towards the Sun's
    opposite (longitude 0 from the Sun), y towards longitude 90."""
    r = math.hypot(x, y)
    if r > DISC_EDGE_KPC + 2:
        return 0.0, 0.0
    phi = math.atan2(y, x)
    # Bulge and bar, the bar turned so that its near end lies towards positive longitudes.
    bar = math.radians(180 - BAR_ANGLE_DEGREES)
    along = x * math.cos(bar) + y * math.sin(bar)
    across = -x * math.sin(bar) + y * math.cos(bar)
    bulge = 1.1 * math.exp(-(r / 1.1) ** 2) + 0.8 * math.exp(-(along / 3.6) ** 2 - (across / 1.0) ** 2)
    disc = 0.28 * math.exp(-r / 3.5) * (1 if r < DISC_EDGE_KPC else math.exp(-(r - DISC_EDGE_KPC) ** 2 / 1.5))
    arms = 0.0
    if r > 1.0:
        k = math.tan(math.radians(SPIRAL_PITCH_DEGREES))
        for start, weight in ARMS:
            arm_phi = math.radians(start) + math.log(r / ARM_START_KPC) / k
            # Angular distance to the nearest winding, turned into kpc along the circle.
            delta = (phi - arm_phi + math.pi) % (2 * math.pi) - math.pi
            gap = abs(delta) * r
            width = 0.55 + 0.04 * r
            fade_in = min(1.0, max(0.0, (r - 2.2) / 1.8))
            fade_out = 1.0 if r < 13 else math.exp(-(r - 13) ** 2 / 6)
            arms += weight * fade_in * fade_out * math.exp(-(gap / width) ** 2)
    arms = min(arms, 1.2)
    brightness = bulge + disc + 0.55 * arms
    blueness = arms / (bulge + arms + 1e-9)
    return brightness, blueness


def make_map_picture(path):
    side = MAP_SIDE
    pixels = [bytearray(side * 4) for _ in range(side)]

    def blend(row, col, rgb, alpha):
        if not (0 <= row < side and 0 <= col < side) or alpha <= 0:
            return
        p = pixels[row]
        i = col * 4
        a0 = p[i + 3] / 255
        a = alpha + a0 * (1 - alpha)
        for c in range(3):
            p[i + c] = round((rgb[c] * alpha + p[i + c] * a0 * (1 - alpha)) / a) if a > 0 else 0
        p[i + 3] = round(a * 255)

    def galactic_of(row, col):
        # From the Sun: up the picture is +x, left is +y; the centre lies 8 kpc up.
        x_sun = (SUN_ROW - row) * MAP_SCALE
        y_sun = (SUN_COLUMN - col) * MAP_SCALE
        return x_sun - SUN_TO_GALACTIC_CENTRE_KPC, y_sun

    # Faint rings round the centre give the halo's scale.
    for radius_kpc in HALO_RINGS_KPC:
        radius = radius_kpc / MAP_SCALE
        steps = int(2 * math.pi * radius * 2)
        for s in range(steps):
            a = 2 * math.pi * s / steps
            for dr in (-1, 0, 1):
                rr = radius + dr * 0.7
                blend(round(MAP_CENTRE - rr * math.cos(a)), round(MAP_CENTRE - rr * math.sin(a)),
                      (120, 140, 190), 0.10 if dr else 0.28)

    # The disc, supersampled 3 x 3 per pixel.
    reach = int((DISC_EDGE_KPC + 2) / MAP_SCALE) + 2
    offsets = [(i + 0.5) / 3 - 0.5 for i in range(3)]
    for row in range(MAP_CENTRE - reach, MAP_CENTRE + reach):
        for col in range(MAP_CENTRE - reach, MAP_CENTRE + reach):
            total = blue = 0.0
            for dy in offsets:
                for dx in offsets:
                    b, u = galaxy_brightness(*galactic_of(row + dy, col + dx))
                    total += b
                    blue += b * u
            if total <= 0:
                continue
            brightness = total / 9
            blueness = blue / total
            warm = (255, 226, 170)
            cool = (170, 200, 255)
            rgb = tuple(round(warm[c] * (1 - blueness) + cool[c] * blueness) for c in range(3))
            blend(row, col, rgb, min(1.0, brightness * 1.2))

    # The Sun: a yellow dot in a ring, with a faint circle of its orbit.
    orbit = SUN_TO_GALACTIC_CENTRE_KPC / MAP_SCALE
    for s in range(int(2 * math.pi * orbit * 2)):
        a = s / (orbit * 2)
        blend(round(MAP_CENTRE - orbit * math.cos(a)), round(MAP_CENTRE - orbit * math.sin(a)),
              (255, 240, 120), 0.22)
    for row in range(SUN_ROW - 8, SUN_ROW + 9):
        for col in range(SUN_COLUMN - 8, SUN_COLUMN + 9):
            d = math.hypot(row - SUN_ROW, col - SUN_COLUMN)
            if d <= 2.6:
                blend(row, col, (255, 235, 60), 1.0)
            elif 5.0 <= d <= 6.6:
                blend(row, col, (255, 235, 60), 0.9)

    write_png(path, side, side, pixels)


def make_map_description(path):
    lines = [
        "Nebrivanta background map: the Milky Way face-on, seen from the north galactic pole.",
        "Made by scripts/make-sample-sets.py. Top of the picture: galactic longitude 0 (the centre);",
        "left: longitude 90. The Sun, 8 kpc from the centre, stands at the given pixel.",
        "Value lines: a 29-character label column, then the value.",
        value_line("Picture file:", f"{MAP_NAME}.png"),
        value_line("Distance unit:", "kpc"),
        value_line("Coordinate system:", "Galactic"),
        value_line("Picture side (pixels):", str(MAP_SIDE)),
        value_line("Scale (kpc per pixel):", f"{MAP_SCALE:g}"),
        value_line("Sun from top (pixels):", str(SUN_ROW)),
        value_line("Sun from left (pixels):", str(SUN_COLUMN)),
    ]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--catalogs", default=os.path.join(root, "data", "catalogs"))
    parser.add_argument("--out", default=os.path.join(root, "data"))
    parser.add_argument("--no-map", action="store_true", help="skip drawing the map picture (slow)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    made = [
        make_local_group(args.catalogs, args.out),
        make_milky_way_satellites(args.catalogs, args.out),
        make_messier(args.catalogs, args.out),
        make_nearby(args.catalogs, args.out),
        make_nearby_extended(args.catalogs, args.out),
    ]
    # The list is read as 8-bit text in the locale's encoding: plain ASCII names only.
    with open(os.path.join(args.out, "Nebrivanta List.txt"), "w", encoding="ascii", newline="\n") as f:
        f.write("".join(f"{name}\n" for name, _ in made))
    make_map_description(os.path.join(args.out, f"{MAP_NAME}.txt"))
    if not args.no_map:
        make_map_picture(os.path.join(args.out, f"{MAP_NAME}.png"))
    for name, count in made:
        print(f"{name}.txt: {count} galaxies")
    return 0


if __name__ == "__main__":
    sys.exit(main())
