/*
 * Builds the starting contents of a cut file: the fixed defaults come from two small statement
 * builders, the area from the layout's extents and the names from the caller. The statements are
 * made first as separate values and then handed to the cut file.
 */
#include "app/document/cutfile/default_cut_file.h"

#include "app/document/cutfile/cut_file.h"
#include "app/model/command_base.h"

using Zentri::Command::CCommandBase;

CCommandBase DefaultSubstrate() {
    CCommandBase substrate;
    substrate.SetName("substrate");
    substrate.AddIntParameter("hori_mesh", 10, "=", true);
    substrate.AddIntParameter("vert_mesh", 10, "=", true);
    substrate.AddIntParameter("thick", 5, "=", true);
    substrate.AddTextParameter("mater", "silicon", "=", true);
    return substrate;
}

CCommandBase DefaultMeshRatio(const std::string& name) {
    CCommandBase ratio;
    ratio.SetName(name);
    ratio.AddRealParameter("small_size", 0.3, "=", true);
    return ratio;
}

void CreateDefaultCutFile(CCutFile& cutFile, const std::string& cutPath,
                          const std::set<int>& layerNumbers, const CLayoutExtents& extents,
                          const std::string& projectName) {
    // The test stands before Reset, so that an existing cut file keeps its contents.
    if (layerNumbers.empty())
        return;
    cutFile.Reset();
    cutFile.SetPathName(cutPath);
    cutFile.SetFileBaseName(projectName);
    cutFile.ClearLayers();
    cutFile.SetCutDirection('x');
    cutFile.SetUnitFactor(1.0f);
    cutFile.SetVirtualZSpace(0.001f);
    cutFile.SetMaskThickness(1.0f);
    // The extents narrow from double to float, which holds about seven significant digits:
    // 16777217 becomes 16777216.
    cutFile.SetXRange(static_cast<float>(extents.xmin), static_cast<float>(extents.xmax));
    cutFile.SetYRange(static_cast<float>(extents.ymin), static_cast<float>(extents.ymax));

    cutFile.SetSubstrate(DefaultSubstrate());
    cutFile.SetHoriMeshRatio(DefaultMeshRatio("hori_mesh_ratio"));
    cutFile.SetVertMeshRatio(DefaultMeshRatio("vert_mesh_ratio"));
    cutFile.SetTaperConnect(true);
}
