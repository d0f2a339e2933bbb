// The parts of the dock that only some zones show: the kyrauk layout's
// profile line (netLabelUK), its signal meter and its flip-book activity
// indicator, the platform's activity indicator of the zones outside the
// dax/latam and kyrauk families, and the second device button, which gives
// the modem's menu where the device button is hidden (subzone gb).

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/shell/dock/ElidedLabel.h"
#include "PultaroApp/shell/dock/KVDockWindowController.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonDevice.h"
#include "PultaroApp/widgets/buttons/WKRollOverButton.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/progress/KOVAProgressIndicator.h"
#include "PultaroApp/widgets/progress/KOVAProgressIndicatorWithImages.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "logcore/LCLogMacros.h"

namespace pn::dock {

void KVDockWindowController::buildZoneParts() {
    KVDockWindow* window = window_;
    const int top = KVDockWindow::kTitleBarHeight;
    const DockRegional& regional = services_.regional;

    // Both activity indicators sit at the right of the status line, which
    // keeps its text ("Connecting") beside them.
    progressIndicatorUK_ = new KOVAProgressIndicatorWithImages(window);
    progressIndicatorUK_->setObjectName(QStringLiteral("progressIndicatorUK"));
    progressIndicatorUK_->setGeometry(160, top + 82, 96, 6);
    progressIndicatorUK_->hide();
    conectionProgress_ = new QProgressBar(window);
    conectionProgress_->setObjectName(QStringLiteral("conectionProgress"));
    conectionProgress_->setGeometry(160, top + 79, 96, 12);
    conectionProgress_->setRange(0, 0);
    conectionProgress_->setTextVisible(false);
    conectionProgress_->hide();

    // The kyrauk layout's profile line ("carrier technology") and signal
    // meter, in the modem's area of the device tabs (the window itself when
    // there is none, so that they never stand alone as windows).
    QWidget* wwanPage = window;
    for (int i = 0; i < deviceInfoTabView_->count(); ++i)
        if (deviceInfoTabView_->widget(i)->objectName() == KVWWANTechnology)
            wwanPage = deviceInfoTabView_->widget(i);
    netLabelUK_ = new ElidedLabel(wwanPage);
    netLabelUK_->setObjectName(QStringLiteral("netLabelUK"));
    netLabelUK_->setGeometry(2, 0, 300, 20);
    netLabelUK_->setFont(systemFontOfSize(12, true));
    netLabelUK_->setTextColor(QColor(0x00, 0x51, 0x7a));
    netLabelUK_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    signalImageViewUK_ = pn::plainLabel(wwanPage);
    signalImageViewUK_->setObjectName(QStringLiteral("signalImageViewUK"));
    signalImageViewUK_->setGeometry(314, 1, 30, 18);
    signalImageViewUK_->setAlignment(Qt::AlignCenter);
    const bool kyraUK = regional.isKyraUK();
    netLabelUK_->setVisible(kyraUK);
    signalImageViewUK_->setVisible(kyraUK);
    if (kyraUK) {
        operatorName_->hide();
        techLabel_->hide();
        signalImageView_->hide();
        // The smart-connection line is always hidden in this zone: its
        // carrier and technology are the profile line's.
        smartConnectionImage_->hide();
        connection_->hide();
    }

    // The device menu button, where the device button itself is hidden.
    deviceButton_ = new WKRollOverButton(tr_(QStringLiteral("dock.window.device.menu.title")), window);
    deviceButton_->setObjectName(QStringLiteral("deviceButton"));
    deviceButton_->setGeometry(62, top + 16, 120, 22);
    deviceButton_->setShowArrow(true);
    deviceButton_->normalColors.text = deviceButton_->normalColors.arrow = QColor(0x00, 0x51, 0x7a);
    deviceButton_->hide();
}

void KVDockWindowController::updateNetLabelUK() {
    if (!netLabelUK_) return;
    netLabelUK_->setText(services_.regional.isKyraUK() ? techProfileUK_ : currentProfileName());
}

void KVDockWindowController::updateDeviceMenuButton() {
    QMenu* menu = source_ ? source_->wwanDeviceMenu() : nullptr;
    deviceButton_->setPopUpMenu(menu);
    deviceButton_->setVisible(menu && mydeviceButton_->isHidden());
}

void KVDockWindowController::showActivityIndicators(bool busy) {
    const DockRegional& regional = services_.regional;
    if (regional.isKyraUK()) {
        progressIndicatorUK_->setVisible(busy);
        busy ? progressIndicatorUK_->startAnimation() : progressIndicatorUK_->stopAnimation();
        return;
    }
    // The platform's indicator animates only while it is shown.
    if (busy)
        LC_LOG_VERBOSE("ProgressBAR connecting o disconnecting");
    else
        LC_LOG_VERBOSE("ProgressBAR NO connecting o disconnecting");
    conectionProgress_->setVisible(busy);
}

}  // namespace pn::dock
