#include "app/dialogs/cut_file_sheet.h"

#include "app/dialogs/add_cut_page.h"
#include "app/dialogs/cut_file_pages.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/editing/layout_editor.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QPushButton>

CMyPropertySheet::CMyPropertySheet(CKORVEXApp& app, QWidget* parent)
    : CPropertySheet("Cut file properties", parent, true), app(app) {
    setWindowFlag(Qt::Window);
    setObjectName("cutFileSheet");
    setModal(false);
    filesPage = new CProPageFiles(values.files);
    addCutPage = new CProPageTopView(app, values.addCut, cutFile);
    areaPage = new CProPageSimulationArea(app, values.area, cutFile);
    othersPage = new CProPageOthers(values.others);
    substratePage = new CProPageSubstrate(app, values.substrate);
    for (CMyPropertyPage* page :
         {static_cast<CMyPropertyPage*>(filesPage), static_cast<CMyPropertyPage*>(addCutPage),
          static_cast<CMyPropertyPage*>(areaPage), static_cast<CMyPropertyPage*>(othersPage),
          static_cast<CMyPropertyPage*>(substratePage)})
        AddPage(page);
}

void CMyPropertySheet::LoadPagesFromProject() {
    ::LoadPagesFromProject(cutFile, values);
    if (layoutView)
        layoutView->CancelPolyline();
}

bool CMyPropertySheet::SavePagesToProject(CCutFile& target) {
    if (CMyPropertyPage* page = CPropertySheet::GetActivePage();
        page && page->IsMade() && !page->UpdateData(true))
        return false;
    // The cuts and the area are entered on two pages: they are judged together.
    // So is virtual_zspace with them and the layout: the planes it makes stay inside and apart.
    if (!cutFile.HasMixCoord())
        for (const auto& problem :
             {AddCutProblem(values.addCut, values.area),
              VirtualZSpaceProblem(values, cutFile.GetCutDirection(), app.GetDocument())})
            if (problem) {
                platform::ShowMessage(problem->message);
                return false;
            }
    ::SavePagesToProject(values, target, addCutPage->IsMade(), app.GetDocument() != nullptr);
    return true;
}

void CMyPropertySheet::OnInitDialog() {
    const auto pages = {
        static_cast<CMyPropertyPage*>(filesPage), static_cast<CMyPropertyPage*>(addCutPage),
        static_cast<CMyPropertyPage*>(areaPage), static_cast<CMyPropertyPage*>(othersPage),
        static_cast<CMyPropertyPage*>(substratePage)};
    // Every page is unmade before any tab goes: a tab change stores the page it leaves, and
    // the controls of the last showing (a cancelled value among them) must not be stored.
    for (CMyPropertyPage* page : pages)
        page->Unmake();
    for (CMyPropertyPage* page : pages)
        RemovePage(page);
    // The values come from the copy after the tabs went, so nothing can overwrite them.
    LoadPagesFromProject();
    AddPage(filesPage);
    if (!cutFile.HasMixCoord()) {
        AddPage(addCutPage);
        AddPage(areaPage);
    }
    AddPage(othersPage);
    AddPage(substratePage);
}

void CMyPropertySheet::Load(const CCutFile& source) {
    cutFile = source;
    if (!created)
        return;
    LoadPagesFromProject();
    if (CMyPropertyPage* page = CPropertySheet::GetActivePage(); page && page->IsMade())
        page->UpdateData(false);
}

void CMyPropertySheet::Show(bool show) {
    if (!show) {
        hide();
        return;
    }
    if (!created) {
        OnInitDialog();
        created = true;
    }
    QDialog::show();
    raise();
    activateWindow();
}

CMyPropertyPage* CMyPropertySheet::PageAt(int page) const {
    switch (page) {
    case 0:
        return filesPage;
    case PAGE_ADD_CUT:
        return addCutPage;
    case PAGE_SIMULATION_AREA:
        return areaPage;
    case PAGE_OTHERS:
        return othersPage;
    case PAGE_SUBSTRATE:
        return substratePage;
    default:
        return nullptr;
    }
}

void CMyPropertySheet::SetActivePage(int page) {
    if (CMyPropertyPage* target = PageAt(page))
        CPropertySheet::SetActivePage(target);
}

int CMyPropertySheet::GetActivePage() const {
    const CMyPropertyPage* active = CPropertySheet::GetActivePage();
    for (int page = 0; page <= PAGE_SUBSTRATE; ++page)
        if (PageAt(page) == active)
            return page;
    return -1;
}

void CMyPropertySheet::UpdateModified() {
    if (CMyPropertyPage* page = CPropertySheet::GetActivePage(); page && page->IsMade())
        page->UpdateModified();
}

std::vector<float> CMyPropertySheet::GetAddCutPositions() const {
    return values.addCut.addCuts.positions;
}

void CMyPropertySheet::AddCutAtPosition(float x, float y) {
    if (!created || !addCutPage->IsMade() || app.GetDocument() == nullptr)
        return;
    addCutPage->UpdateData(true);
    const char direction = cutFile.GetCutDirection();
    if (const std::string outside =
            CutOutsideAreaProblem(direction, direction == 'x' ? y : x, values.area.xMin,
                                  values.area.xMax, values.area.yMin, values.area.yMax);
        !outside.empty()) {
        platform::ShowMessage(outside);
        return;
    }
    ::AddCutAtPosition(direction, x, y, values.addCut.addCuts);
    addCutPage->UpdateData(false);
}

void CMyPropertySheet::CheckAddCutWithMouse() {
    if (created)
        addCutPage->CheckAddCutWithMouse();
}

bool CMyPropertySheet::IsAddCutWithMouseChecked() const {
    return created && addCutPage->IsAddCutWithMouseChecked();
}

bool CMyPropertySheet::IsSetAreaWithMouseChecked() const {
    return created && areaPage->IsSetAreaWithMouseChecked();
}

void CMyPropertySheet::OnApplyNow() {
    ApplyPages();
}

bool CMyPropertySheet::ApplyPages() {
    CKORVEXDoc* document = app.GetDocument();
    if (document == nullptr)
        return true;
    // The pages' values go onto the project's cut file as it is now: what another window
    // changed in it while the sheet was open (a layer's steps or Bend, a deleted layer) stays.
    CCutFile applied = document->cutFile;
    if (!SavePagesToProject(applied))
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    document->cutFile = applied;
    cutFile = std::move(applied);
    LoadPagesFromProject();
    ResetPageTracking();
    if (layoutView)
        layoutView->Invalidate();
    QApplication::restoreOverrideCursor();
    document->RecordChange();
    return true;
}

void CMyPropertySheet::OnOK() {
    // A refused field keeps the sheet open on it.
    if (ApplyButton()->isEnabled() && !ApplyPages())
        return;
    // Shown to correct a refused value, the sheet stays open on it while it is still refused.
    if (const CKORVEXDoc* document = app.GetDocument(); document != nullptr && correcting)
        if (const auto refusal = UncorrectedSettingRefusal(*document, *correcting)) {
            platform::ShowMessage(*refusal, platform::MessageKind::Ok,
                                  platform::MessageIcon::Warning);
            SetActivePage(SheetPageOf(*correcting));
            return;
        }
    QDialog::accept();
}

void CMyPropertySheet::done(int result) {
    CPropertySheet::done(result);
    if (!created)
        return;
    // The window is gone: the next showing makes it anew from the copy.
    created = false;
    correcting.reset();
    ResetPageTracking();
    if (layoutView) {
        layoutView->CancelPolyline();
        layoutView->Invalidate();
    }
}
