/*
 * Builds one tall widget that shows the custom buttons, progress bars, views and pictures side by
 * side in their various states, each with a caption. makeGallery() creates and configures every
 * sample and hands it to a Sheet, which places it in a grid six columns wide and keeps the current
 * row and column. States that normally need a pointer or a click are forced through hover() and
 * setDown(). The samples end up below the returned root, which owns them, so the caller has a
 * single object to keep and release.
 */
#include "tools/uishot/Gallery.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStandardItemModel>

#include "PultaroApp/widgets/buttons/KVButtonCell.h"
#include "PultaroApp/widgets/buttons/KVLevelButton.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonDevice.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithImages.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithText.h"
#include "PultaroApp/widgets/buttons/KVRolloverButton.h"
#include "PultaroApp/widgets/buttons/WKRollOverButton.h"
#include "PultaroApp/widgets/drawing/PNGradientBox.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/links/NSClickableTextView.h"
#include "PultaroApp/widgets/progress/KOVAProgressIndicator.h"
#include "PultaroApp/widgets/progress/KOVAProgressIndicatorWithImages.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "PultaroApp/widgets/views/KVCollectionView.h"
#include "PultaroApp/widgets/views/KVTableView.h"
#include "tools/uishot/SampleText.h"

namespace uishot {

namespace {

using namespace pn;

// Sends the widget an enter event directly, so it takes its hover look without a real pointer and
// without being on screen. sendEvent() delivers at once and does not take ownership, which is why
// the event may live on the stack.
void hover(QWidget* widget) {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(widget, &event);
}

// Shows a picture of the theme at its own size.
class PictureView : public QWidget {
  public:
    explicit PictureView(KVImage picture, QWidget* parent = nullptr) : QWidget(parent), picture_(std::move(picture)) {
        // The view is at least 8 by 8, so a missing or tiny picture still holds a place above its
        // caption. A picture of 3 by 20 gets a view of 8 by 20.
        setFixedSize(picture_ ? picture_.size().toSize().expandedTo(QSize(8, 8)) : QSize(8, 8));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        picture_.draw(painter, QRectF(QPointF(0, 0), picture_.size()));
    }

  private:
    KVImage picture_;
};

// Fills the root's grid from left to right. The object itself may go out of scope when the gallery
// is done: the layout belongs to the root, and adding widgets to it makes them the root's
// children.
class Sheet {
  public:
    explicit Sheet(QWidget* root) : grid_(new QGridLayout(root)) {
        grid_->setHorizontalSpacing(14);
        grid_->setVerticalSpacing(8);
    }
    void heading(const QString& text) {
        auto* label = new QLabel(QStringLiteral("<b>%1</b>").arg(text));
        // Takes a whole row and moves on to the next, but leaves column_ alone. Call newRow()
        // first when the last row is partly filled, or the heading lands in that row and the next
        // sample starts in the middle of its own.
        grid_->addWidget(label, row_++, 0, 1, 6);
    }
    void add(const QString& caption, QWidget* widget) {
        auto* cell = new QWidget;
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        // Left alignment keeps the sample at its own size instead of stretching it to the width of
        // the column.
        column->addWidget(widget, 0, Qt::AlignLeft);
        auto* label = new QLabel(caption);
        label->setStyleSheet(QStringLiteral("color:#55656f; font-size:10px"));
        column->addWidget(label);
        grid_->addWidget(cell, row_, column_++);
        // Wraps after the sixth sample. The level buttons show it: four values, hover and disabled
        // fill one row, and the Spanish, discrete and continuous ones start the next.
        if (column_ == 6) newRow();
    }
    void newRow() {
        // Does nothing on an empty row, so a call right after add() has wrapped leaves no gap.
        // That happens after the six connect buttons, for instance. The 6 here, in heading() and
        // in add() is the same column count.
        if (column_ > 0) ++row_;
        column_ = 0;
    }

  private:
    QGridLayout* grid_;
    int row_ = 0;
    int column_ = 0;
};

KVLevelButtonImages* expensesButton(double value, bool enabled, bool over) {
    auto* button = new KVLevelButtonImages;
    button->setFixedSize(300, 20);
    button->setOriginalImage(themedImageNamed(QStringLiteral("trafficButton")));
    button->setTitle(QStringLiteral("Consumo del mes: 512 MB"));
    button->setValue(value);
    button->setButtonEnabled(enabled);
    // Sent last, when image, value and enabled state are already set, so the hover look applies to
    // the finished button.
    if (over) hover(button);
    return button;
}

}  // namespace

std::unique_ptr<QWidget> makeGallery() {
    auto root = std::make_unique<QWidget>();
    root->setObjectName(QStringLiteral("gallery"));
    // Makes Qt fill the root with the palette's Window colour, which is set just below.
    root->setAutoFillBackground(true);
    QPalette background = root->palette();
    background.setColor(QPalette::Window, QColor(0xf4, 0xf7, 0xf9));
    root->setPalette(background);
    Sheet sheet(root.get());

    sheet.heading(sampleText("Level buttons (expenses button): values 0, 5, 9, 10; hover; disabled; short form", "Botones de nivel (botón de consumo): valores 0, 5, 9, 10; puntero encima; desactivado; forma corta"));
    for (double value : {0.0, 5.0, 9.0, 10.0}) sheet.add(sampleText("value %1", "valor %1").arg(value), expensesButton(value, true, false));
    sheet.add(sampleText("hover", "puntero encima"), expensesButton(3, true, true));
    sheet.add(sampleText("disabled", "desactivado"), expensesButton(3, false, false));
    auto* spanish = expensesButton(6, true, false);
    // The layout is switched before the title is set. The title holds label and figure in one
    // string, pushed apart by fifteen spaces.
    spanish->changeModetoSpain();
    spanish->setTitle(QStringLiteral("Consumo") + QString(15, u' ') + QStringLiteral("1,2 GB"));
    sheet.add(sampleText("Spanish layout", "texto largo"), spanish);
    auto* bars = new KVLevelButton;
    bars->setFixedSize(160, 20);
    bars->setOriginalImage(themedImageNamed(QStringLiteral("trafficButton")));
    bars->setTitle(sampleText("Bars", "Barras"));
    // No range is set here, so the "9 of 10" in the caption relies on the button's default
    // maximum.
    bars->setValue(9);
    sheet.add(sampleText("discrete, 9 of 10", "por pasos, 9 de 10"), bars);
    auto* continuous = new KVLevelButton;
    continuous->setFixedSize(200, 20);
    // The one sample that changes the indicator style; the discrete button above keeps the
    // default.
    continuous->setLevelIndicatorStyle(1);
    continuous->setBordered(false);
    continuous->setTitle(sampleText("Continuous", "Continua"));
    continuous->setValue(5);
    sheet.add(sampleText("continuous, unbordered", "continua, sin borde"), continuous);
    sheet.newRow();

    sheet.heading(sampleText("Progress: 0 %, 50 % (two-colour text), 100 %, indeterminate; image sequence", "Progreso: 0 %, 50 % (texto en dos colores), 100 %, indeterminado; secuencia de imágenes"));
    // At 0 and 100 the text lies wholly on one side of the bar's edge; 50 is the case where the
    // edge cuts through it and both text colours have to appear.
    for (double value : {0.0, 50.0, 100.0}) {
        auto* bar = new KOVAProgressIndicator;
        bar->setFixedSize(200, 20);
        bar->setProgressText(QStringLiteral("Conectando"));
        // Assigned as a plain field, before the value is set and before the first paint.
        bar->frontTextColor = Qt::white;
        bar->setDoubleValue(value);
        sheet.add(QStringLiteral("%1 %").arg(value), bar);
    }
    auto* stripes = new KOVAProgressIndicator;
    stripes->setFixedSize(200, 20);
    stripes->setIsIndeterminate(true);
    sheet.add(sampleText("indeterminate", "indeterminado"), stripes);
    auto* sequence = new KOVAProgressIndicatorWithImages;
    sequence->setFixedSize(128, 8);
    // Takes the base name of the sequence and the number of pictures in it; the count has to match
    // the images that exist.
    sequence->setImages(QStringLiteral("progressbar"), 32);
    sheet.add(sampleText("image sequence", "secuencia de imágenes"), sequence);
    sheet.newRow();

    sheet.heading(sampleText("Roll-over buttons: normal, hover, pressed, disabled, badge, long texts", "Botones con cambio al pasar: normal, puntero encima, presionado, desactivado, contador, textos largos"));
    const KVImage connect = themedImageNamed(QStringLiteral("connect-button-background.png"));
    // Captures by reference, so the lambda is good only inside this function. Each call makes a
    // new button, while the background picture is loaded once for all of them.
    const auto connectButton = [&](const QString& title) {
        auto* button = new KVRollOverButtonWithImages;
        button->setFixedSize(140, 32);
        button->setStretchesImage(true);
        button->setOriginalImage(connect);
        button->setText(title);
        button->setTitleColor(Qt::white);
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
        return button;
    };
    sheet.add(sampleText("normal", "normal"), connectButton(QStringLiteral("Conectar")));
    auto* over = connectButton(QStringLiteral("Conectar"));
    hover(over);
    sheet.add(sampleText("hover", "puntero encima"), over);
    auto* pressed = connectButton(QStringLiteral("Conectar"));
    // Sets the pressed look with no click, and it stays until changed, so the picture does not
    // depend on timing.
    pressed->setDown(true);
    sheet.add(sampleText("pressed", "presionado"), pressed);
    auto* disabled = connectButton(QStringLiteral("Conectar"));
    disabled->setEnabled(false);
    sheet.add(sampleText("disabled", "desactivado"), disabled);
    auto* disconnect = connectButton(QStringLiteral("Desconectar"));
    // Replaces the picture the lambda has just set; size, font and title colour stay the same, so
    // the two looks can be compared.
    disconnect->setOriginalImage(themedImageNamed(QStringLiteral("disconnect-button-background")));
    sheet.add(sampleText("disconnect look", "aspecto de desconectar"), disconnect);
    // Much longer than 140 units can hold, and written right to left, so this one sample tests
    // both shortening and text direction.
    auto* arabic = connectButton(QString::fromUtf8("الاتصال بالإنترنت عبر المودم المحمول"));
    sheet.add(sampleText("Arabic, elided", "árabe, recortado"), arabic);
    sheet.newRow();
    const auto launcher = [](const QString& name, const QString& title, const QString& badge) {
        auto* button = new KVRollOverButtonWithImages;
        button->setFixedSize(64, 56);
        button->setTitlePosition(PictureButton::TitlePosition::BelowPicture);
        // The icon is shrunk to 36 by 36 before the badge is drawn, so the badge is not scaled
        // down with it. The dock tile at the end does the reverse: badge first, then the resize.
        button->setOriginalImage(imageWithBadge(themedImageNamed(name).resized(QSizeF(36, 36)), badge));
        button->setText(title);
        button->setTitleColor(KVThemeManager::shared().launcherButtonLabelColor());
        return button;
    };
    sheet.add(sampleText("launcher, badge 3", "lanzador, contador 3"), launcher(QStringLiteral("sms-normal"), QStringLiteral("SMS"), QStringLiteral("3")));
    sheet.add(sampleText("badge 128", "contador 128"), launcher(QStringLiteral("contacts-normal"), QStringLiteral("Contactos"), QStringLiteral("128")));
    sheet.add(sampleText("CJK title", "título CJK"), launcher(QStringLiteral("prepay"), QString::fromUtf8("移动宽带充值服务"), QString()));
    sheet.add(sampleText("emoji title", "título con emoji"), launcher(QStringLiteral("selfcare"), QString::fromUtf8("📶📶📶📶📶📶📶"), QString()));
    auto* plain = new KVRolloverButton;
    plain->setFixedSize(32, 32);
    plain->setOriginalImage(themedImageNamed(QStringLiteral("minihelp")));
    // No hover picture is supplied, so what appears here is the look the button derives from its
    // normal one.
    hover(plain);
    sheet.add(sampleText("derived hover", "puntero encima derivado"), plain);
    auto* device = new KVRollOverButtonDevice;
    device->setFixedSize(160, 24);
    device->initB(themedImageNamed(QStringLiteral("device_button")));
    device->setTitle(QStringLiteral("Modem USB de alta velocidad"));
    sheet.add(sampleText("device button", "botón del dispositivo"), device);
    sheet.newRow();

    sheet.heading(sampleText("Text buttons, drawn push buttons and cells", "Botones de texto, botones dibujados y celdas"));
    auto* bannerBox = new PNGradientBox;
    bannerBox->setFixedSize(200, 30);
    bannerBox->setGradient(KVThemeManager::shared().titleBarGradient());
    // The two banner buttons are children of the box and placed by hand, not by a layout. They
    // span 8 to 98 and 104 to 194 within its width of 200, so a longer text needs new positions
    // here.
    auto* bannerButton = new KVRollOverButtonWithText(bannerBox);
    bannerButton->setGeometry(8, 6, 90, 18);
    bannerButton->setIsBannerButton(true);
    bannerButton->setUnderlineText(true);
    bannerButton->setText(QStringLiteral("Ayuda"));
    // Called after the banner flag, the underline and the text are set; keep it last when adding
    // properties.
    bannerButton->setTextColorAndFont();
    auto* bannerOver = new KVRollOverButtonWithText(bannerBox);
    bannerOver->setGeometry(104, 6, 90, 18);
    bannerOver->setIsBannerButton(true);
    bannerOver->setUnderlineText(true);
    bannerOver->setText(QStringLiteral("Ajustes"));
    bannerOver->setTextColorAndFont();
    hover(bannerOver);
    sheet.add(sampleText("banner: normal, hover", "banner: normal, puntero encima"), bannerBox);
    // States in order: plain, hover, pressed, and hover with a menu. The caption list below is
    // indexed by the same number, so a new state needs a new caption.
    for (int state = 0; state < 4; ++state) {
        auto* button = new WKRollOverButton(QStringLiteral("Dispositivo"));
        button->setFixedSize(120, 22);
        // Made in every pass but attached in the last one. Being a child of the button, it is
        // freed with it even where it is not used.
        auto* menu = new QMenu(button);
        menu->addAction(QStringLiteral("Activar PIN"));
        if (state == 3) button->setPopUpMenu(menu);
        if (state == 1 || state == 3) hover(button);
        if (state == 2) button->setDown(true);
        sheet.add(QStringList{sampleText("plate", "placa"), sampleText("plate hover", "placa, puntero encima"), sampleText("plate pressed", "placa presionada"),
                              sampleText("with menu arrow", "con flecha de menú")}[state],
                  button);
    }
    auto* cell = new KVButtonCell(sampleText("Internet services", "Servicios de Internet"));
    // Narrow on purpose for the title: at a width of 70 the two words have to break into two
    // lines.
    cell->setFixedSize(70, 36);
    sheet.add(sampleText("button cell, two lines", "celda de botón, dos líneas"), cell);
    sheet.newRow();

    sheet.heading(sampleText("Views, links, gradients and pictures", "Vistas, enlaces, degradados e imágenes"));
    // A Qt view does not own its model, so the model is given to the root and lives as long as the
    // table.
    auto* model = new QStandardItemModel(3, 2, root.get());
    const char* names[] = {"Movil Norte", "Red Sur 3G", "Operador Este"};
    for (int row = 0; row < 3; ++row) {
        model->setItem(row, 0, new QStandardItem(QString::fromLatin1(names[row])));
        model->setItem(row, 1, new QStandardItem(row == 1 ? QStringLiteral("3G") : QStringLiteral("2G")));
    }
    auto* table = new KVTableView;
    table->setModel(model);
    table->setFixedSize(220, 100);
    // Has to follow setModel(): without a model there is no row to select, and setting one starts
    // a new selection. Row 1 is also the one marked 3G.
    table->selectRow(1);
    sheet.add(sampleText("networks table", "tabla de redes"), table);
    auto* links = new NSClickableTextView;
    links->setFixedSize(200, 60);
    links->setUrl(QStringLiteral("https://example.com/saldo"), QStringLiteral("Saldo"));
    // The leading spaces belong to the second title and keep it apart from the first link.
    links->setUrl(QStringLiteral("https://example.com/recarga"), QStringLiteral("  Recarga"));
    sheet.add(sampleText("clickable links", "enlaces"), links);
    auto* row = new KVCollectionView;
    // Room for three launchers of 64, which take 192; a fourth would need 256. The row is given
    // four, so it has to deal with more items than fit.
    row->setFixedSize(200, 56);
    QList<QWidget*> items;
    for (const char* name : {"sms-normal", "contacts-normal", "prepay", "selfcare"}) {
        // Titled as the dock titles them: the zone's name of the service.
        const QString id = QString::fromLatin1(name).section(u'-', 0, 0);
        items.append(launcher(QString::fromLatin1(name),
                              StringsTables::shared().localizedString(QStringLiteral("service.%1.name").arg(id)),
                              QString()));
    }
    row->setContent(items);
    sheet.add(sampleText("launcher, 3 slots of 4", "lanzador, 3 espacios de 4"), row);
    auto* rainbow = new PNGradientBox;
    rainbow->setFixedSize(120, 30);
    rainbow->setGradient(KVGradient::rainbowGradient());
    sheet.add(sampleText("chromatic gradient", "degradado cromático"), rainbow);
    sheet.newRow();
    const QStringList pictures = {QStringLiteral("dax-logo-32"), QStringLiteral("dax-logo-girando_15"),
                                  QStringLiteral("03_icn_cobertura_3G"), QStringLiteral("05_icn_cobertura_3G"),
                                  QStringLiteral("led_conectado"), QStringLiteral("led_desconectado"),
                                  QStringLiteral("icon_conect"), QStringLiteral("icon_noconect"),
                                  QStringLiteral("latam-tbngen"), QStringLiteral("latam-tbnerror")};
    // The caption is the raw image name, which makes a picture that does not load easy to trace.
    // The ten fill one row and four places of the next, and the dock tile takes the fifth.
    for (const QString& name : pictures) sheet.add(name, new PictureView(namedImage(name)));
    sheet.add(sampleText("dock tile, badge 3", "icono de la barra, contador 3"), new PictureView(iconWithBadge(namedImage(QStringLiteral("conect_sms")), QStringLiteral("3")).resized(QSizeF(64, 64))));
    // Comes last because the size is worked out from the finished layout; a sample added later
    // would not be counted.
    root->adjustSize();
    return root;
}

}  // namespace uishot
