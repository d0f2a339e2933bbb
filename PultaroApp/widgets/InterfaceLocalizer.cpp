/*
 * Walks a built widget tree and replaces its texts from one strings table. localizeInterface()
 * decides whether there is anything to translate and hands the top-level objects to one
 * TreeTranslator; walk() sends each object to walkAction() or walkWidget(), and walkKind() picks
 * the texts by widget class. The texts go through translate(), which calls the setter only when
 * the table has an entry, so the rest stay as built. The set of visited objects is shared by the
 * whole walk and keeps a translated text from being looked up again.
 */
#include "PultaroApp/widgets/InterfaceLocalizer.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>
#include <atomic>
#include <functional>

#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"

namespace pn {
namespace {

// Counts the calls that got as far as walking the tree, also when the table matched none of the
// texts.
std::atomic<int> localizedCount{0};

const QString kUntranslatedInterface = QStringLiteral("NetworkProfiles");

class TreeTranslator {
  public:
    explicit TreeTranslator(const StringsTable& table) : table_(table) {}

    // An object is marked before its texts and children are handled, so one that can be reached in
    // two ways, such as a tab page through its tab and through its parent, is done once. Null and
    // objects that are neither actions nor widgets are passed over.
    void walk(QObject* object) {
        if (!object || visited_.contains(object)) return;
        visited_.insert(object);
        if (auto* action = qobject_cast<QAction*>(object)) return walkAction(action);
        if (auto* widget = qobject_cast<QWidget*>(object)) return walkWidget(widget);
    }

  private:
    // For "50% off" the key is "50%% off", and a found "50%% Rabatt" comes back as "50% Rabatt".
    // An empty text is not looked up.
    std::optional<QString> translation(const QString& text) const {
        if (text.isEmpty()) return std::nullopt;
        QString key = text;
        if (key.contains(u'%')) {
            LC_LOG_VERBOSE("PROBLEMATIC XIB STRING DETECTED %s", qUtf8Printable(text));
            key.replace(QStringLiteral("%"), QStringLiteral("%%"));
        }
        std::optional<QString> found = table_.value(key);
        if (found) found->replace(QStringLiteral("%%"), QStringLiteral("%"));
        return found;
    }

    void translate(const QString& text, const std::function<void(const QString&)>& set) const {
        if (const std::optional<QString> translated = translation(text)) set(*translated);
    }

    void walkAction(QAction* action) {
        translate(action->text(), [action](const QString& t) { action->setText(t); });
        // The submenu's title was just handled through this action, which is already marked, so
        // walkKind() goes straight on to the entries.
        if (QMenu* submenu = action->menu()) walk(submenu);
    }

    void walkWidget(QWidget* widget) {
        // Other widgets don't show their window title. A docked dock widget is not a window but
        // does show it, hence the second test.
        if (widget->isWindow() || qobject_cast<QDockWidget*>(widget)) {
            translate(widget->windowTitle(), [widget](const QString& t) { widget->setWindowTitle(t); });
        }
        translate(widget->toolTip(), [widget](const QString& t) { widget->setToolTip(pn::plainHtml(t)); });
        walkKind(widget);
        for (QObject* child : widget->children()) {
            // Layouts and actions among the children are skipped here; actions are reached through
            // menus, menu bars and tool buttons.
            if (child->isWidgetType()) walk(child);
        }
    }

    // The order of the tests matters: a header view is itself an item view and would otherwise be
    // taken by that branch. A return in here ends only the handling by class; walkWidget() still
    // goes on to the children.
    void walkKind(QWidget* widget) {
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            // A menu's title is the text of its menu action: translated once,
            // whichever of the two is met first.
            if (!visited_.contains(menu->menuAction())) {
                visited_.insert(menu->menuAction());
                translate(menu->title(), [menu](const QString& t) { menu->setTitle(t); });
            }
            for (QAction* action : menu->actions()) walk(action);
        } else if (auto* menuBar = qobject_cast<QMenuBar*>(widget)) {
            for (QAction* action : menuBar->actions()) walk(action);
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            translate(box->title(), [box](const QString& t) { box->setTitle(t); });
        } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            walkTabWidget(tabs);
        } else if (auto* tabBar = qobject_cast<QTabBar*>(widget)) {
            walkTabBar(tabBar);
        } else if (qobject_cast<QHeaderView*>(widget)) {
            // Its sections are the columns of the view that owns it.
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            walkHeaders(view);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // An editable combo box is a text field; its line edit is walked as a child.
            if (combo->isEditable()) return;
            for (int i = 0; i < combo->count(); ++i) {
                translate(combo->itemText(i), [combo, i](const QString& t) { combo->setItemText(i, t); });
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            walkButton(button);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            translate(label->text(), [label](const QString& t) { label->setText(t); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // A spin box's line edit holds its value.
            if (qobject_cast<QAbstractSpinBox*>(edit->parent())) return;
            translate(edit->text(), [edit](const QString& t) { edit->setText(t); });
            translate(edit->placeholderText(), [edit](const QString& t) { edit->setPlaceholderText(t); });
        }
    }

    void walkButton(QAbstractButton* button) {
        auto* toolButton = qobject_cast<QToolButton*>(button);
        // An icon-only button that has no icon shows its text after all, so it is translated like
        // the others.
        if (toolButton && toolButton->toolButtonStyle() == Qt::ToolButtonIconOnly &&
            !toolButton->icon().isNull()) {
            return;
        }
        // A button made for an action shows the action's text.
        if (toolButton && toolButton->defaultAction()) return walk(toolButton->defaultAction());
        translate(button->text(), [button](const QString& t) { button->setText(t); });
    }

    void walkTabWidget(QTabWidget* tabs) {
        // The tab bar is the widget's own; its labels are the tabs' labels.
        visited_.insert(tabs->tabBar());
        for (int i = 0; i < tabs->count(); ++i) {
            translate(tabs->tabText(i), [tabs, i](const QString& t) { tabs->setTabText(i, t); });
            // The pages sit deeper in the tree, in the stack inside the tab widget. Walking them
            // here marks them before the walk over the children gets there.
            walk(tabs->widget(i));
        }
    }

    void walkTabBar(QTabBar* tabBar) {
        for (int i = 0; i < tabBar->count(); ++i) {
            translate(tabBar->tabText(i), [tabBar, i](const QString& t) { tabBar->setTabText(i, t); });
            translate(tabBar->tabToolTip(i),
                      [tabBar, i](const QString& t) { tabBar->setTabToolTip(i, pn::plainHtml(t)); });
        }
    }

    void walkHeaders(QAbstractItemView* view) {
        QAbstractItemModel* model = view->model();
        if (!model) return;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QVariant header = model->headerData(column, Qt::Horizontal, Qt::DisplayRole);
            // Unnamed columns answer their number, which is not a text to translate.
            if (header.metaType() != QMetaType::fromType<QString>()) continue;
            // The new text is written to the model, not to the view; a model that refuses
            // setHeaderData() keeps its own header.
            translate(header.toString(), [model, column](const QString& t) {
                model->setHeaderData(column, Qt::Horizontal, t, Qt::DisplayRole);
            });
        }
    }

    const StringsTable& table_;
    QSet<const QObject*> visited_;
};

}  // namespace

bool localizeInterface(const QObjectList& topLevelObjects, const QString& interfaceName,
                       const StringsTables& tables) {
    if (interfaceName == kUntranslatedInterface) return false;
    const std::optional<QString> path = tables.tablePath(interfaceName);
    if (!path) {
        LC_LOG_VERBOSE("XIB No path for %s", qUtf8Printable(interfaceName));
        return false;
    }
    if (StringsTables::isEnglishLocalization(*path)) {
        LC_LOG_VERBOSE("XIB original v  SKIP");
        return false;
    }
    // The pointer held here keeps the table alive while the translator refers to it.
    const std::shared_ptr<const StringsTable> table = tables.table(interfaceName);
    if (!table) return false;
    // One translator serves all the objects, so something reachable from two of them is translated
    // once.
    TreeTranslator translator(*table);
    for (QObject* object : topLevelObjects) translator.walk(object);
    // The result of the increment itself is logged, so calls running in parallel report different
    // numbers.
    const int count = ++localizedCount;
    LC_LOG_VERBOSE("XIB Localized(%s / %s) amount(%d)", qUtf8Printable(*path), qUtf8Printable(interfaceName),
                   count);
    return true;
}

bool localizeInterface(QObject* root, const QString& interfaceName, const StringsTables& tables) {
    return localizeInterface(QObjectList{root}, interfaceName, tables);
}

int localizedInterfaceCount() { return localizedCount.load(); }

}  // namespace pn
