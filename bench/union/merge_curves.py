# The reference job for the union benchmark: KLayout merges the curves of a union_driver
# input (one "x y" vertex per line, empty lines between curves) and prints the count.
#   klayout -b -r merge_curves.py -rd curves=<file>
import pya

region = pya.Region()
points = []


def close_curve():
    if len(points) >= 3:
        region.insert(pya.DPolygon(points).to_itype(0.001))
    points.clear()


with open(curves) as source:
    for line in source:
        fields = line.split()
        if not fields:
            close_curve()
            continue
        points.append(pya.DPoint(float(fields[0]), float(fields[1])))
close_curve()
print("merged", region.merged().count())
