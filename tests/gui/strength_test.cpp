#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "gui_fixture.h"
#include "settings/ini_file.h"
#include "windows/strength_dialog.h"

namespace {

const EloRequest SCALE{1350, 2200, 50, 1600};

class StrengthOption : public WindowsFixture {
protected:
    void tick(int times = 1) {
        for (int i = 0; i < times; ++i) board->Timer1Timer();
    }
    // The Knowledge items' marks, then the Strength item's: "x" checked.
    std::string marks() const {
        std::string shown;
        for (const char* name : {"N11", "N21", "N31"}) shown += item(name)->isChecked() ? 'x' : '.';
        return shown + (item("Strength1")->isChecked() ? " x" : " .");
    }
    std::vector<std::string> choose(std::optional<int> answer) {
        dialogs.elo_answer = answer;
        const std::size_t before = transcript_size();
        item("Strength1")->trigger();
        return echoed_commands(before);
    }
};

TEST(StrengthDialog, ShowsTheScaleWithFullStrengthAtItsTop) {
    StrengthDialog dialog(SCALE);
    auto* box = dialog.findChild<QSpinBox*>(QStringLiteral("elo_box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Strength"));
    EXPECT_EQ(box->minimum(), 1350);
    EXPECT_EQ(box->maximum(), 2200);
    EXPECT_EQ(box->singleStep(), 50);
    EXPECT_EQ(box->text(), QStringLiteral("1600"));
    EXPECT_EQ(dialog.value(), 1600);
    box->setValue(2150);
    box->stepUp();
    EXPECT_EQ(box->text(), QStringLiteral("full strength"));
    EXPECT_EQ(dialog.value(), 2200);
    box->stepDown();
    EXPECT_EQ(box->text(), QStringLiteral("2150"));
}

TEST(StrengthDialog, TakesWhatIsTypedAndOkOrCancel) {
    struct Case {
        const char* typed;
        int value;
    };
    const std::vector<Case> cases = {
        {"1750", 1750}, {"full strength", 2200}, {"full", 2200}, {"1200", 1600}, {"abc", 1600}, {"9999", 1600},
    };
    for (const Case& c : cases) {
        StrengthDialog dialog(SCALE);
        auto* box = dialog.findChild<QSpinBox*>(QStringLiteral("elo_box"));
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.value(), c.value) << c.typed;
    }
    for (const auto& [button, result] :
         {std::pair{QDialogButtonBox::Ok, QDialog::Accepted}, std::pair{QDialogButtonBox::Cancel, QDialog::Rejected}}) {
        StrengthDialog dialog(SCALE);
        dialog.show();
        dialog.findChild<QDialogButtonBox*>()->button(button)->click();
        EXPECT_EQ(dialog.result(), result);
    }
}

TEST_F(StrengthOption, StandsRightAfterTheKnowledgeSubmenu) {
    create_windows(default_parameters());
    const QList<QAction*> items = child<QMenu>(board, "Options1")->actions();
    const QMenu* knowledge = child<QMenu>(board, "Knowledge1");
    const auto at = std::find_if(items.begin(), items.end(), [&](QAction* a) { return a->menu() == knowledge; });
    ASSERT_NE(at, items.end());
    ASSERT_NE(at + 1, items.end());
    EXPECT_EQ(*(at + 1), item("Strength1"));
    EXPECT_EQ(item("Strength1")->text(), QStringLiteral("Strength..."));
    EXPECT_TRUE((*(at + 2))->isSeparator());
}

TEST_F(StrengthOption, AnEloReplacesTheKnowledgeLevelUntilOneIsPicked) {
    create_windows(default_parameters());
    ASSERT_EQ(marks(), "x.. .");
    EXPECT_EQ(choose(1600), (std::vector<std::string>{"style elo 1600"}));
    ASSERT_EQ(dialogs.elo_requests.size(), 1u);
    const EloRequest& asked = dialogs.elo_requests.front();
    EXPECT_EQ(std::tuple(asked.lowest, asked.full, asked.step, asked.value), std::tuple(1350, 2200, 50, 1400))
        << "the dialog opens at the Elo of Knowledge 1";
    EXPECT_EQ(marks(), "... x");
    EXPECT_EQ(item("Strength1")->text(), QStringLiteral("Strength (Elo 1600)..."));

    // Cancelled: nothing sent, nothing changed; the dialog opened at the Elo.
    EXPECT_TRUE(choose(std::nullopt).empty());
    EXPECT_EQ(dialogs.elo_requests.back().value, 1600);
    EXPECT_EQ(marks(), "... x");

    const std::size_t before = transcript_size();
    item("N21")->trigger();
    EXPECT_EQ(echoed_commands(before), (std::vector<std::string>{"style knowledge2"}));
    EXPECT_EQ(marks(), ".x. .");
    EXPECT_EQ(item("Strength1")->text(), QStringLiteral("Strength..."));

    // A cancel with no Elo chosen leaves the item unchecked.
    EXPECT_TRUE(choose(std::nullopt).empty());
    EXPECT_EQ(marks(), ".x. .");
    // The top of the scale is Knowledge 3.
    EXPECT_EQ(choose(2200), (std::vector<std::string>{"style knowledge3"}));
    EXPECT_EQ(marks(), "..x .");
}

TEST_F(StrengthOption, TheStartUpSendsTheChosenEloAndTheSettingsKeepIt) {
    create_windows(default_parameters());
    ASSERT_EQ(choose(1850), (std::vector<std::string>{"style elo 1850"}));
    const std::size_t before = transcript_size();
    tick(10);
    EXPECT_EQ(echoed_commands(before),
              (std::vector<std::string>{"load lastgame.mvg", "style elo 1850", "st 7", "getboard"}));
    ASSERT_TRUE(app->save_settings());
    const IniFile file = IniFile::load(settings_path);
    EXPECT_EQ(file.read_integer("Form_option", "elo", 0), 1850);
    EXPECT_EQ(file.read_integer("Form_option", "knowledge", 0), 1);
    destroy_windows();

    create_windows(default_parameters());
    EXPECT_EQ(marks(), "... x");
    EXPECT_EQ(item("Strength1")->text(), QStringLiteral("Strength (Elo 1850)..."));
    item("N31")->trigger();
    ASSERT_TRUE(app->save_settings());
    EXPECT_EQ(IniFile::load(settings_path).read_integer("Form_option", "elo", -1), 0);
}

TEST_F(StrengthOption, ADamagedEloInTheFileLeavesTheKnowledgeLevel) {
    for (const char* stored : {"1234", "abc", "2200", "-50", "1601"}) {
        std::ofstream(settings_path) << "[Form_option]\nknowledge=2\nelo=" << stored << "\n";
        create_windows(default_parameters());
        EXPECT_EQ(marks(), ".x. .") << stored;
        const std::size_t before = transcript_size();
        tick(10);
        EXPECT_EQ(echoed_commands(before),
                  (std::vector<std::string>{"load lastgame.mvg", "style knowledge2", "st 7", "getboard"}))
            << stored;
        destroy_windows();
    }
}

}  // namespace
