// The parameter-table print: pages of whole rows under their own heading,
// the page number alone in the header, and pages too short for a row.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../view/viewtest.h"
#include "model/parameters/parmdata.h"
#include "options/printsettings.h"
#include "platform/dirs.h"
#include "platform/process.h"
#include "print/printer.h"
#include "print/ui/qtprinter.h"
#include "support/testutil.h"

namespace {

namespace fs = std::filesystem;

// A table of n rows that records which rows each page drew.
class TRecordingTable : public IParmTablePrint {
 public:
  TRecordingTable(int rows, int cell) : fRows(rows), fCell(cell) {}
  int RowCount() override { return fRows; }
  int CellHeight() override { return fCell; }
  void Print(TGD&, const TRect&, int first, int past) override { pages.emplace_back(first, past); }
  std::vector<std::pair<int, int>> pages;

 private:
  int fRows, fCell;
};

class ParmPrint : public viewtest::TViewFixture {
 protected:
  void SetUp() override {
    saved = gPrinterHost();
    gPrinterHost() = TPrinterHost{};
    settings.UseMargins = 0;
    settings.PrintImage = kPrintParameters;
    printer = std::make_unique<TMyPrinter>(&settings);
    printer->DrawWnd = &wnd;
  }
  void TearDown() override {
    SetParmTablePrint(previousTable);
    gPrinterHost() = saved;
  }
  bool Print(int kind, const std::string& file) {
    settings.PrintTo = kind;
    TTimingPrintSettings::SetField(settings.PrintFileName, file.c_str());
    return printer->PrintParms(nullptr, 1, nullptr);
  }
  TPrinterHost saved;
  IParmTablePrint* previousTable = nullptr;
  TTimingPrintSettings settings;
  std::unique_ptr<TMyPrinter> printer;
  kvtest::TTempDir dir;
};

TEST_F(ParmPrint, PagesHoldWholeRowsBelowTheirHeading) {
  // An EPS page is 30000 units tall; without margins 29998 are printable.
  struct Case {
    int rows, cell;
    std::vector<std::pair<int, int>> pages;
  } cases[] = {
      {30, 2700, {{1, 11}, {11, 21}, {21, 31}}},  // 11 cells: a heading and 10 rows
      {0, 2700, {}},                              // no rows: a document without pages
      {3, 20000, {{1, 2}, {2, 3}, {3, 4}}},       // no room below the heading: a row a page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    TRecordingTable table(c.rows, c.cell);
    previousTable = SetParmTablePrint(&table);
    table.SetGridScroll(4, 7);
    const std::string eps = dir.File("table.eps");
    EXPECT_TRUE(Print(kPrintToEps, eps)) << printer->LastError;
    EXPECT_EQ(table.pages, c.pages);
    EXPECT_TRUE(fs::exists(eps));
    EXPECT_EQ(table.GetGridHScroll(), 4);
    EXPECT_EQ(table.GetGridVScroll(), 7);
    SetParmTablePrint(previousTable);
  }
}

TEST_F(ParmPrint, PrinterPagesShowThePageNumberAloneAndNoHiddenValue) {
  std::vector<TParmData*> values;
  for (int i = 0; i < 30; ++i) {
    auto* v = new TParmData;
    v->SetName(("tPD" + std::to_string(i)).c_str());
    diagram.values.Add(v);
    values.push_back(v);
  }
  values[5]->SetName("tHIDDEN");
  values[5]->SetHide(true, false);
  GetOptions()->ParmCellHeight = 80;
  settings.UseMargins = 1;
  TTimingPrintSettings::SetField(settings.Header, ";;page %p");
  kv::print::InstallQtPrinter();
  printer->UpdatePrinterInfo("PDF", "qt", "FILE:");
  EXPECT_EQ(printer->AllParmsPixelHeight(), 80 * 30);
  const std::string pdf = dir.File("print_parameters.pdf");
  ASSERT_TRUE(Print(kPrintToPrinter, pdf)) << printer->LastError;
  const fs::path out = fs::path(kvtest::OutputDir());
  fs::create_directories(out);
  fs::copy_file(pdf, out / "print_parameters.pdf", fs::copy_options::overwrite_existing);
  KV_REQUIRE_TOOL("pdftotext");
  const std::string log = dir.File("text.txt");
  kv::TProcessResult r = kv::RunProcess({"pdftotext", "-layout", pdf, "-"}, 60000, log, log);
  ASSERT_TRUE(r.started);
  const std::string text = kvtest::ReadFile(log);
  for (const char* want : {"page 1", "page 2", "page 3", "tPD0", "tPD29", "Name"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  for (const char* absent : {"tHIDDEN", "3.1", "page 4"}) EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

}  // namespace
