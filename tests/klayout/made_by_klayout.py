# Streams made by KLayout, converted by trovik and compared with KLayout's own flattening.
#
#   klayout -b -r made_by_klayout.py -rd trovik=<trovik program> -rd folder=<scratch folder>
#
# Writes "<name>.gds" for every stream below into the folder, runs trovik on it (no shell)
# and prints "stream <name>", trovik's exit code as "trovik <code>", then the lines of
# layer_areas.py for its polygon text (rings merged) against the stream read back.
# trovik ends PATH type 1 (round ends) flush on purpose, so the reading it is compared
# with has those ends made flush: type 1 paths become type 0 before the flattening.
import os
import subprocess
import sys

import pya

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layer_areas import compare  # noqa: E402

DBU = 0.001


def points(*pairs):
    return [pya.Point(x, y) for x, y in pairs]


# Paths with sharp, blunt and reversing corners, one per layer from `first`, each of
# the GDSII path types: 0 flush, 1 round, 2 half a width beyond, 4 chosen extensions.
def add_paths(layout, cell, first):
    centre_lines = [
        points((0, 0), (100000, 0), (0, 30)),
        points((0, 0), (100000, 0), (0, -30)),
        points((0, 0), (100000, 0), (0, 0)),
        points((0, 0), (2500, 0), (-170705, 100000)),
        points((0, 0), (100000, 0), (-50000, 2000)),
        points((0, 0), (50000, 0), (49000, 100)),
        points((0, 0), (10000, 0), (-7000, 10000), (3000, 10000), (3000, 0)),
        points((0, 0), (3000, 1000), (0, 1500), (3000, 2000), (0, 2500)),
        points((0, 0), (20000, 0), (20000, 20000), (0, 0), (0, 20000)),
    ]
    ends = [(False, 0, 0), (True, 1000, 1000), (False, 1000, 1000), (False, 3000, 400)]
    layer = first
    for line in centre_lines:
        for rounded, begin, end in ends:
            path = pya.Path(line, 2000, begin, end, rounded)
            cell.shapes(layout.layer(layer, 0)).insert(path)
            layer += 1
    return layer


def wires(layout):
    top = layout.create_cell("TOP")
    cell = layout.create_cell("WIRES")
    add_paths(layout, cell, 1)
    index = cell.cell_index()
    top.insert(pya.CellInstArray(index, pya.Trans(0, False, 0, 0)))
    top.insert(pya.CellInstArray(index, pya.Trans(1, False, 500000, 0)))
    top.insert(pya.CellInstArray(index, pya.Trans(2, True, 0, 500000)))
    top.insert(pya.CellInstArray(index, pya.ICplxTrans(0.5, 45, False, -500000, 0)))
    top.insert(pya.CellInstArray(index, pya.ICplxTrans(1.5, 200, True, 0, -600000)))


# A bit cell of polygons (one with a hole), a box and bent paths in a macro of arrays:
# regular ones, ones of one column or one row, turned, mirrored and magnified (klayout
# writes an array of one row and one column, or of copies on one spot, as one placement,
# so arrays of three equal points come from the tests' own writer); the macro
# placed by the top cell plainly, at arbitrary angles, mirrored, magnified and in arrays.
def hierarchy(layout):
    bit = layout.create_cell("BIT")
    outline = pya.Polygon(points((0, 0), (1200, 0), (1200, 800), (600, 800), (600, 500), (0, 500)))
    bit.shapes(layout.layer(1, 0)).insert(outline)
    holed = pya.Polygon(points((0, -900), (1000, -900), (1000, -100), (0, -100)))
    holed.insert_hole(points((200, -700), (500, -700), (500, -300), (200, -300)))
    bit.shapes(layout.layer(1, 0)).insert(holed)
    bit.shapes(layout.layer(2, 0)).insert(pya.Box(100, 100, 400, 300))
    bit.shapes(layout.layer(2, 7)).insert(pya.Polygon(points((400, 100), (500, 300), (400, 300))))
    for layer, (rounded, begin, end) in enumerate(
        [(False, 0, 0), (True, 50, 50), (False, 50, 50), (False, 120, 20)], 3
    ):
        line = points((0, 650), (900, 650), (900, 100), (700, 400))
        bit.shapes(layout.layer(layer, 0)).insert(pya.Path(line, 100, begin, end, rounded))

    macro = layout.create_cell("MACRO")
    b = bit.cell_index()
    vec = pya.Vector
    macro.insert(pya.CellInstArray(b, pya.Trans(0, False, 5000, 3000)))
    macro.insert(pya.CellInstArray(b, pya.Trans(0, False, 0, 10000), vec(1500, 0), vec(0, 1000), 3, 2))
    macro.insert(pya.CellInstArray(b, pya.Trans(1, True, -2000, 7000), vec(0, 0), vec(0, 1300), 1, 4))
    macro.insert(pya.CellInstArray(b, pya.Trans(3, False, 9000, -4000), vec(1400, 0), vec(0, 0), 5, 1))
    macro.insert(pya.CellInstArray(b, pya.ICplxTrans(1.25, 30, False, -6000, -6000),
                                   vec(1800, 400), vec(-300, 1600), 2, 3))
    macro.insert(pya.CellInstArray(b, pya.ICplxTrans(0.5, 123.4, True, 14000, 8000),
                                   vec(0, 0), vec(700, 900), 1, 3))

    top = layout.create_cell("TOP")
    m = macro.cell_index()
    top.insert(pya.CellInstArray(m, pya.Trans(0, False, 0, 0)))
    top.insert(pya.CellInstArray(m, pya.Trans(1, False, 40000, 10000)))
    top.insert(pya.CellInstArray(m, pya.Trans(2, True, -30000, 5000)))
    top.insert(pya.CellInstArray(m, pya.ICplxTrans(2, 17.5, False, 0, -60000)))
    top.insert(pya.CellInstArray(m, pya.ICplxTrans(1, 290, True, 80000, 80000)))
    top.insert(pya.CellInstArray(m, pya.ICplxTrans(0.75, 90, True, -90000, 60000),
                                 vec(0, 0), vec(0, 40000), 1, 2))
    top.insert(pya.CellInstArray(m, pya.Trans(0, False, 100000, -100000),
                                 vec(40000, 0), vec(0, 45000), 2, 2))


# Shapes on layer 0, the default layer of common layout libraries: a polygon in a cell
# placed twice, a box and a path; with a square on layer 4 in "layer_zero", alone in
# "layer_zero_only".
def layer_zero(layout, other=True):
    top = layout.create_cell("TOP")
    cell = layout.create_cell("PAD")
    zero = layout.layer(0, 0)
    cell.shapes(zero).insert(pya.Polygon(points((0, 0), (3000, 0), (3000, 2000), (1000, 3000))))
    top.insert(pya.CellInstArray(cell.cell_index(), pya.Trans(0, False, 0, 0)))
    top.insert(pya.CellInstArray(cell.cell_index(), pya.Trans(1, True, 10000, 0)))
    top.shapes(zero).insert(pya.Box(-5000, -5000, -2000, -1000))
    top.shapes(zero).insert(pya.Path(points((0, -8000), (6000, -8000), (6000, -3000)), 400))
    if other:
        top.shapes(layout.layer(4, 0)).insert(pya.Box(20000, 0, 22000, 2000))


STREAMS = {
    "hierarchy": hierarchy,
    "wires": wires,
    "layer_zero": layer_zero,
    "layer_zero_only": lambda layout: layer_zero(layout, False),
}


# The stream read back, with the ends of round-ended paths made flush.
def reading_with_flush_ends(path):
    layout = pya.Layout()
    layout.read(path)
    for cell in layout.each_cell():
        for index in layout.layer_indexes():
            for shape in cell.shapes(index).each():
                if shape.is_path() and shape.path.round:
                    flush = shape.path
                    flush.round = False
                    flush.bgn_ext = 0
                    flush.end_ext = 0
                    shape.path = flush
    return layout


for name, build in STREAMS.items():
    layout = pya.Layout()
    layout.dbu = DBU
    build(layout)
    path = os.path.join(folder, name + ".gds")
    layout.write(path)
    run = subprocess.run([trovik, path], cwd=folder, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT)
    print("stream %s" % name)
    print("trovik %d" % run.returncode)
    sys.stdout.flush()
    compare(path + ".txt", reading_with_flush_ends(path), True)
