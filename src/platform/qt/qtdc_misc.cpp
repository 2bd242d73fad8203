// The screen and printer contexts, the window adapter, the font dialog and
// the start-up of this layer.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/qt/choosecolor.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtdc.h"

namespace kv::qt {
namespace {

class TScreenDC final : public TQtDC {
 public:
  TScreenDC(int w, int h) : TQtDC(w, h, 96, 96, DT_RASDISPLAY, true) {}
};

class TPrinterDC final : public TQtDC {
 public:
  explicit TPrinterDC(QPrinter& printer)
      : TQtDC(printer.width(), printer.height(), printer.resolution(), printer.resolution(),
              DT_RASPRINTER, false),
        fPrinter(&printer) {}
  ~TPrinterDC() override {
    if (fPainter.isActive()) {
      DetachPainter();
      fPainter.end();
    }
  }

  int GetDeviceCaps(int index) const override {
    QRectF paper = fPrinter->paperRect(QPrinter::DevicePixel);
    QRectF page = fPrinter->pageRect(QPrinter::DevicePixel);
    switch (index) {
      case PHYSICALWIDTH: return static_cast<int>(paper.width());
      case PHYSICALHEIGHT: return static_cast<int>(paper.height());
      case PHYSICALOFFSETX: return static_cast<int>(page.left() - paper.left());
      case PHYSICALOFFSETY: return static_cast<int>(page.top() - paper.top());
      default: return TQtDC::GetDeviceCaps(index);
    }
  }

  int StartDoc(const DOCINFO* info) override {
    if (fPainter.isActive()) return SP_ERROR;
    if (info && info->lpszDocName) fPrinter->setDocName(TextToQt(info->lpszDocName));
    if (info && info->lpszOutput && *info->lpszOutput)
      fPrinter->setOutputFileName(QString::fromLocal8Bit(info->lpszOutput));
    if (!fPainter.begin(fPrinter)) return SP_ERROR;
    AttachPainter(&fPainter);
    fPages = 0;
    TQtDC::StartDoc(info);
    return 1;
  }

  int StartPage() override {
    if (!fPainter.isActive()) return SP_ERROR;
    if (fPages++ > 0 && !fPrinter->newPage()) return SP_ERROR;
    return 1;
  }

  int EndPage() override { return fPainter.isActive() ? 1 : SP_ERROR; }

  int EndDoc() override {
    if (!fPainter.isActive()) return SP_ERROR;
    DetachPainter();
    bool ok = fPainter.end();
    TQtDC::EndDoc();
    return ok && fPrinter->printerState() != QPrinter::Error ? 1 : SP_ERROR;
  }

  int AbortDoc() override {
    fPrinter->abort();
    if (fPainter.isActive()) {
      DetachPainter();
      fPainter.end();
    }
    TQtDC::AbortDoc();
    return 1;
  }

 private:
  QPrinter* fPrinter;
  QPainter fPainter;
  int fPages = 0;
};

// The font dialog with the colour that CF_EFFECTS asks for.
class TFontChooser : public QDialog {
 public:
  TFontChooser(QWidget* parent, const QFont& font, const QColor& color, bool effects)
      : QDialog(parent), fColor(color) {
    setWindowTitle(tr("Font"));
    setObjectName("ChooseFont");
    auto* box = new QVBoxLayout(this);
    fFonts = new QFontDialog(font, this);
    fFonts->setOptions(QFontDialog::NoButtons);
    fFonts->setWindowFlags(Qt::Widget);
    box->addWidget(fFonts);
    auto* row = new QHBoxLayout();
    if (effects) {
      fColorButton = new QPushButton(tr("&Colour..."), this);
      connect(fColorButton, &QPushButton::clicked, this, [this] {
        COLORREF c = kv::FromQColor(fColor);
        if (kv::ChooseColor(this, c, nullptr, tr("Font Colour"))) {
          fColor = kv::ToQColor(c);
          ShowColor();
        }
      });
      ShowColor();
      row->addWidget(fColorButton);
    }
    row->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    row->addWidget(buttons);
    box->addLayout(row);
  }
  QFont Font() const { return fFonts->currentFont(); }
  QColor Color() const { return fColor; }

 private:
  void ShowColor() {
    QPixmap swatch(16, 16);
    swatch.fill(fColor);
    fColorButton->setIcon(QIcon(swatch));
  }
  QFontDialog* fFonts = nullptr;
  QPushButton* fColorButton = nullptr;
  QColor fColor;
};

bool QtChooseFont(CHOOSEFONT& cf) {
  LOGFONT& lf = *cf.lpLogFont;
  QFont initial = ToQFont(lf);
  // The dialog speaks points; the logical font is in pixels at 96 dpi.
  int em = FontEntry(lf)->em;
  initial.setPointSizeF(em * 72.0 / 96.0);
  QColor color(GetRValue(cf.rgbColors), GetGValue(cf.rgbColors), GetBValue(cf.rgbColors));
  TFontChooser dlg(QApplication::activeWindow(), initial, color, (cf.Flags & CF_EFFECTS) != 0);
  if (kv::ExecDialog(dlg) != QDialog::Accepted) return false;
  QFont chosen = dlg.Font();
  std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  LOGFONT out = FromQFont(chosen, face.c_str());
  int dpi = cf.hDC ? cf.hDC->GetDeviceCaps(LOGPIXELSY) : 96;
  double points = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : chosen.pixelSize() * 72.0 / 96.0;
  out.lfHeight = -static_cast<int>(points * dpi / 72.0 + 0.5);
  out.lfCharSet = lf.lfCharSet;
  out.lfPitchAndFamily = lf.lfPitchAndFamily;
  lf = out;
  cf.iPointSize = static_cast<int>(points * 10 + 0.5);
  if (cf.Flags & CF_EFFECTS) {
    QColor c = dlg.Color();
    cf.rgbColors = RGB(c.red(), c.green(), c.blue());
  }
  return true;
}

bool HaveGuiApp() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

std::unique_ptr<TGdiDC> CreatePrinterDC(QPrinter& printer) {
  return std::make_unique<TPrinterDC>(printer);
}

std::unique_ptr<TGdiDC> CreateQtScreenDC() {
  if (!HaveGuiApp()) return nullptr;
  QSize size(1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) size = s->size();
  return std::make_unique<TScreenDC>(size.width(), size.height());
}

HDC TQtWindow::GetDC() { return CreateQtScreenDC().release(); }

void TQtWindow::ReleaseDC(HDC dc) { delete dc; }

void TQtWindow::SetClassBackground(HBRUSH brush) {
  const LOGBRUSH* lb = BrushOf(brush);
  if (!fWidget || !lb) return;
  QPalette pal = fWidget->palette();
  pal.setColor(QPalette::Window, QColor(GetRValue(lb->lbColor), GetGValue(lb->lbColor), GetBValue(lb->lbColor)));
  fWidget->setPalette(pal);
  fWidget->setAutoFillBackground(true);
}

void TQtWindow::InvalidateRect(const RECT* rect, bool) {
  if (!fWidget) return;
  if (rect)
    fWidget->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
  else
    fWidget->update();
}

void TQtWindow::SetFont(HFONT font, bool redraw) {
  const LOGFONT* lf = FontOf(font);
  if (!fWidget || !lf) return;
  fWidget->setFont(ToQFont(*lf));
  if (redraw) fWidget->update();
}

RECT TQtWindow::GetClientRect() const {
  if (!fWidget) return RECT{};
  QRect r = fWidget->rect();
  return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void InstallQtDC() {
  if (!HaveGuiApp()) return;
  SetScreenDCFactory(CreateQtScreenDC);
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) SetChooseFontImpl(QtChooseFont);
  // The selection colours follow the desktop; the window and text colours
  // stay black on white, which is what a printed diagram needs.
  QPalette pal = QGuiApplication::palette();
  auto ref = [](const QColor& c) { return RGB(c.red(), c.green(), c.blue()); };
  SetSysColor(COLOR_HIGHLIGHT, ref(pal.color(QPalette::Highlight)));
  SetSysColor(COLOR_HIGHLIGHTTEXT, ref(pal.color(QPalette::HighlightedText)));
}

}  // namespace kv::qt
