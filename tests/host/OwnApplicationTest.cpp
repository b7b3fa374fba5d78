// A host without Qt: the module starts at its first call, on an application
// object of its own, and removes it again when unloaded.
#include "HostFixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <dlfcn.h>

TEST(OwnApplication, CreatedAtTheFirstCallAndGoneAfterUnload)
{
    est30::testing::TestDatabase db{QStringLiteral("TESTE"), QStringLiteral("Host_DB")};
    est30::testing::writeSessionRows(db.database(), {{"*BDE*LANGUAGE", QString("2"), 1}});

    void* lib = dlopen(EST30_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);  // nothing of Qt inside the load

    auto dbSync = reinterpret_cast<void (*)(int32_t, void*, int32_t)>(dlsym(lib, "DBSync"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(lib, "LibExit"));
    ASSERT_TRUE(dbSync && libExit);
    dbSync(0, db.sharedConnection().get(), 0);
    QCoreApplication* app = QCoreApplication::instance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->property("est30_state").toString(), "Synchronised");
    EXPECT_EQ(app->property("est30_sharedWindows").toInt(), 5);
    EXPECT_EQ(app->property("est30_language").toInt(), 2);
    EXPECT_EQ(est30::testing::countSessionRows(db.database()), 0);

    libExit();
    EXPECT_EQ(app->property("est30_state").toString(), "Finalised");
    dlclose(lib);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}
