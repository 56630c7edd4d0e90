# Judges unions: the curves given to union_driver, merged by KLayout, against the curves it
# wrote, each a file of " x y" vertex lines with empty lines between curves.
#
#   klayout -b -r union_areas.py -rd sets=<n>
#
# reads given<k>.txt and union<k>.txt of the current folder for k = 0 .. n - 1.
# Coordinates are rounded to a grid of 1e-6. Prints one line per set:
#   given <area> union <area> differ <area> band <area> outlines <given count> <union count>
# with areas in square grid units: "differ" is covered by one and not by the other, "band"
# the outline length of the union times one grid unit, the most that rounding can move;
# the counts are the merged polygons of each.
import pya

GRID = 1e-6


def read_region(path):
    region = pya.Region()
    points = []

    def close_curve():
        if len(points) >= 3:
            region.insert(pya.DPolygon(points).to_itype(GRID))
        points.clear()

    with open(path) as source:
        for line in source:
            fields = line.split()
            if not fields:
                close_curve()
                continue
            points.append(pya.DPoint(float(fields[0]), float(fields[1])))
    close_curve()
    return region.merged()


for k in range(int(sets)):
    given_region = read_region("given%d.txt" % k)
    union_region = read_region("union%d.txt" % k)
    print(
        "given", given_region.area(),
        "union", union_region.area(),
        "differ", (given_region ^ union_region).area(),
        "band", union_region.perimeter(),
        "outlines", given_region.count(), union_region.count(),
    )
