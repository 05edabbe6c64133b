// One QApplication for the whole test program, created before the first test
// and after GoogleTest has read its own arguments. The program's configuration
// goes to a folder of the test program's own, never to the user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        configuration_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(configuration_->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuration_->path()));
        app_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setOrganizationName("sinevane-tests");
    }
    void TearDown() override
    {
        app_.reset();
        configuration_.reset();
    }

private:
    static inline int argc_ = 1;
    static inline char name_[] = "sinevane-tests";
    static inline char* argv_[] = {name_, nullptr};
    std::unique_ptr<QTemporaryDir> configuration_;
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
