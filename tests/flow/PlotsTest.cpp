// The map of plots: what each plot shows for a stored map, opening a paid plot, and paying for one
// by standing on it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "economy/CoinNumberController.h"
#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "flow/EmptyPlotController.h"
#include "flow/GameManager.h"
#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/RigidBody.h"
#include "platform/Text.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

using Saved = std::map<std::string, int>;

// Entry n - 1 describes plot n. The numbers in opens are child indices of the map object: the
// starting plot is child 0, so plot n is child n and needs no conversion.
struct PlotLayout {
    bool bridge;
    int price;
    std::vector<int> opens;
};

// Plot 6 names plot 3, which comes before it; plot 3 has an extra child 4 that nothing may touch.
const std::vector<PlotLayout> kLayout = {
    {true, 10, {2}}, {false, 120, {3, 5}}, {false, 45, {}},
    {true, 60, {6}}, {false, 80, {4}},     {true, 100, {3}},
};

// A map with a starting plot and the plots of a layout, shut as the shipped scene leaves them (plot 1's
// markers shown, every other plot's hidden), a coin counter and a game manager, over a given store.
struct MapWorld : TestWorld {
    // Builds everything but loads nothing, so a derived world can add its own objects before it
    // calls scene.Load(). The store is filled first, since the behaviours read it when they start.
    // Tutorial at 0 keeps the tutorial from starting; a store without that key starts it, which
    // resets the plots.
    explicit MapWorld(const Saved& saved = {{"Tutorial", 0}},
                      const std::vector<PlotLayout>& layout = kLayout) {
        for (const auto& [key, value] : saved)
            services.store->SetInt(key, value);
        services.store->Commit();
        GameObject& counter = scene.CreateObject("Coins");
        counter.AddBehaviour<Text>();
        coins = &counter.AddBehaviour<CoinNumberController>();

        map = &scene.CreateObject("Map");
        GameObject& start = scene.CreateObject("Start", map);
        start.AddBehaviour<MeshRenderer>();
        for (const char* part : {"Decor", "Meadow", "Selling", "Shop"})
            scene.CreateObject(part, &start);
        for (size_t i = 0; i < layout.size(); ++i)
            AddPlot(static_cast<int>(i) + 1, layout[i]);
        // A second pass, because a plot may name a later one: plot 1 opens plot 2, which does not
        // exist yet while plot 1 is being added.
        for (size_t i = 0; i < layout.size(); ++i)
            for (int n : layout[i].opens)
                Seller(static_cast<int>(i) + 1).unlockAreas.push_back(*map->Child(n));
        // Added last so that it lands behind plot 3's three contents and its seller (children 0 to
        // 3). As child 4 it sits where a plot with a bridge has its seller, so code that mixes up
        // the two shapes would hide it.
        scene.CreateObject("Sign", map->Child(3));

        manager = &scene.CreateObject("GameManager").AddBehaviour<GameManager>();
        manager->map = *map;
    }

    // The order of creation is part of the fixture: contents are children 0 to 2, a bridge is
    // child 3 if there is one, and the seller comes last, as child 3 or 4. Seller() and State()
    // find the parts by these indices.
    void AddPlot(int n, const PlotLayout& layout) {
        GameObject& plot = scene.CreateObject("Plot " + std::to_string(n), map);
        plot.AddBehaviour<MeshRenderer>().SetEnabled(false);
        for (const char* part : {"Fences", "Trees", "Meadow"})
            scene.CreateObject(part, &plot).SetActive(false);
        if (layout.bridge)
            scene.CreateObject("Bridge", &plot).SetActive(false);
        GameObject& unlock = scene.CreateObject("For Sale", &plot);
        unlock.AddBehaviour<EmptyPlotController>().threshold = layout.price;
        GameObject& markers = scene.CreateObject("Prices", &unlock);
        markers.SetActive(n == 1);
        // Two markers, each with its text as child 1, so that a price has more than one label to
        // keep up to date.
        for (int m = 0; m < 2; ++m) {
            GameObject& marker = scene.CreateObject("Marker", &markers);
            scene.CreateObject("Coin", &marker);
            scene.CreateObject("Price", &marker).AddBehaviour<Text>();
        }
    }

    GameObject& Plot(int n) const { return *map->Child(n); }
    // The name of child 3 decides where the seller is: plot 1 has a bridge there, so its seller is
    // child 4; plot 2 has none, so its seller is child 3.
    EmptyPlotController& Seller(int n) const {
        GameObject& plot = Plot(n);
        return *plot.Child(plot.Child(3)->name == "Bridge" ? 4 : 3)->GetBehaviour<EmptyPlotController>();
    }
    GameObject& Markers(int n) const { return *Seller(n).Object().Child(0); }

    // "open", "for sale" or "shut", when every part of the plot agrees; else what disagrees.
    std::string State(int n) const {
        GameObject& plot = Plot(n);
        // The ground's renderer is the reference: the three contents and the bridge must be active
        // exactly when it is enabled. A mismatch comes back as text, so a failed comparison of
        // states names the part that is wrong.
        const bool ground = plot.GetBehaviour<MeshRenderer>()->Enabled();
        const GameObject* bridge = plot.Child(3)->name == "Bridge" ? plot.Child(3) : nullptr;
        for (int c = 0; c < 3; ++c)
            if (plot.Child(c)->ActiveSelf() != ground)
                return "content " + std::to_string(c) + " disagrees with the ground";
        if (bridge && bridge->ActiveSelf() != ground)
            return "the bridge disagrees with the ground";
        // A plot counts as for sale when both its unlock object and the markers below it are
        // active. With hidden ground, either one being off makes it shut; with visible ground, the
        // unlock object must be off as well.
        const bool forSale = Seller(n).Object().ActiveSelf() && Markers(n).ActiveSelf();
        if (ground)
            return Seller(n).Object().ActiveSelf() ? "open but still selling" : "open";
        return forSale ? "for sale" : "shut";
    }
    std::vector<std::string> States() const {
        std::vector<std::string> states;
        // Starts at 1 to skip the starting plot, so entry 0 of the result is plot 1.
        for (int n = 1; n < map->ChildCount(); ++n)
            states.push_back(State(n));
        return states;
    }

    // Reads the second marker, so an update that reached only the first one would show up as a
    // stale price.
    std::string Label(int n) const { return Markers(n).Child(1)->Child(1)->GetBehaviour<Text>()->text; }
    std::string CoinsShown() const { return coins->Object().GetBehaviour<Text>()->text; }
    // The fallback of -1 tells a key that was never written from a stored 0, which matters for
    // prices because 0 means paid in full.
    int Saved(std::string_view key, int fallback = -1) const { return services.store->GetInt(key, fallback); }
    int Remaining(int n) const { return Saved("Plot" + std::to_string(n) + "Remaining"); }
    // Counts log lines that are exactly "Unlock!". Opening a plot writes one for each plot it
    // names, while building the map from the store writes none.
    int UnlockLines() const {
        int count = 0;
        for (const Log::Line& line : services.log.Lines())
            count += line.text == "Unlock!";
        return count;
    }

    static Contact Touch(std::string_view tag = "Player") {
        Contact contact;
        contact.tag = tag;
        return contact;
    }
    // Calls the contact handler directly, without colliders or physics, so a test decides the
    // exact frame in which a contact begins or ends.
    void StepOn(int n) { Seller(n).OnContactBegin(Touch()); }
    void StepOff(int n) { Seller(n).OnContactEnd(Touch()); }

    CoinNumberController* coins;
    GameObject* map;
    GameManager* manager;
};

// Each case loads a fresh world from one store and compares all six plots. The expected states
// follow from kLayout: with plots 1 and 2 bought, plot 2 puts 3 and 5 up for sale, while 4 and 6
// stay shut because the plots that name them, 5 and 4, are not owned. The first two cases have no
// Tutorial key, so purchases stored there are wiped and plot 1 is for sale again.
TEST(MapPlots, TheMapIsBuiltFromTheStoredPlots) {
    struct Case {
        const char* name;
        Saved saved;
        std::vector<std::string> states;  // plots 1 to 6
    };
    const std::string open = "open", sale = "for sale", shut = "shut";
    const Case cases[] = {
        {"a new installation", {}, {sale, shut, shut, shut, shut, shut}},
        {"a restart during the tutorial", {{"Plot1", 1}, {"Plot2", 1}}, {sale, shut, shut, shut, shut, shut}},
        {"nothing bought yet", {{"Tutorial", 0}}, {sale, shut, shut, shut, shut, shut}},
        {"plots 1 and 2 bought",
         {{"Tutorial", 0}, {"Plot1", 1}, {"Plot2", 1}},
         {open, open, sale, shut, sale, shut}},
        {"a plot named by two bought plots",
         {{"Tutorial", 0}, {"Plot1", 1}, {"Plot2", 1}, {"Plot5", 1}, {"Plot4", 1}, {"Plot6", 1}},
         {open, open, sale, open, open, open}},
        // Plot 6 comes after plot 3 and names it: plot 3 is not offered again.
        {"every plot bought",
         {{"Tutorial", 0},
          {"Plot1", 1},
          {"Plot2", 1},
          {"Plot3", 1},
          {"Plot4", 1},
          {"Plot5", 1},
          {"Plot6", 1}},
         {open, open, open, open, open, open}},
        {"a value other than 1 is not bought",
         {{"Tutorial", 0}, {"Plot1", 2}},
         {sale, shut, shut, shut, shut, shut}},
    };
    for (const Case& c : cases) {
        MapWorld w(c.saved);
        w.scene.Load();
        EXPECT_EQ(w.States(), c.states) << c.name;
        EXPECT_TRUE(w.Plot(0).GetBehaviour<MeshRenderer>()->Enabled()) << c.name;
        for (const ObjectRef& part : w.Plot(0).Children())
            EXPECT_TRUE(part->ActiveSelf()) << c.name;
        EXPECT_TRUE(w.Plot(3).Child(4)->ActiveSelf()) << c.name;
        EXPECT_EQ(w.UnlockLines(), 0) << c.name;
        // Restoring owned plots must not report them as newly unlocked. The one event allowed is
        // the start of the tutorial, in the cases whose store lacks its key.
        EXPECT_TRUE(w.services.analytics->Events().empty() ||
                    w.services.analytics->Events() == std::vector<std::string>{"Started Tutorial"})
            << c.name;
    }
}

TEST(MapPlots, TheTutorialStartShutsEveryPlotAtItsFullPrice) {
    // There is no Tutorial key, so the load starts the tutorial. Plots 1 and 2 are stored as
    // bought and plot 3 owes 7 of its 45, so both kinds of stored progress have something to lose.
    MapWorld w({{"Plot1", 1}, {"Plot1Remaining", 0}, {"Plot2", 1}, {"Plot3Remaining", 7}});
    w.scene.Load();
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(w.Saved("Plot" + std::to_string(n)), 0) << n;
        EXPECT_EQ(w.Remaining(n), kLayout[n - 1].price) << n;
    }
    // The manager starts first, so the plots read the reset prices, not the old ones.
    EXPECT_EQ(w.Label(1), "10");
    EXPECT_EQ(w.Label(3), "45");
}

TEST(MapPlots, APaidPlotSpringsUpIsStoredAndPutsItsNeighboursUpForSale) {
    MapWorld w;
    w.scene.Load();
    // Opens the plot without a payment, so this test covers the opening alone: the stored flag,
    // the neighbours, the log line and the event.
    w.manager->CreateThePlot(1);
    EXPECT_EQ(w.State(1), "open");
    EXPECT_EQ(w.State(2), "for sale");
    EXPECT_EQ(w.Saved("Plot1"), 1);
    EXPECT_EQ(w.UnlockLines(), 1);
    GameObject& plot = w.Plot(1);
    // The state and the store are already final here; only the height still has to grow from 0. A
    // game stopped during the animation therefore keeps the plot.
    EXPECT_EQ(plot.localScale, Vec3(1, 0, 1));
    float highest = 0;
    // A step is a sixtieth of a second, so 15 frames are a quarter of a second, by which time the
    // height must be back at 1. Width and depth stay at 1 throughout.
    for (int frame = 0; frame < 15; ++frame) {
        w.Step();
        highest = std::max(highest, plot.localScale.y);
        EXPECT_EQ(plot.localScale.x, 1);
        EXPECT_EQ(plot.localScale.z, 1);
    }
    EXPECT_GT(highest, 1.01f) << "out-back overshoots before it settles";
    EXPECT_FLOAT_EQ(plot.localScale.y, 1);
    EXPECT_EQ(w.services.analytics->Count("Unlocked Plot 1"), 1);
    EXPECT_EQ(w.services.store->GetInt("Plot1", 0), 1);

    w.manager->CreateThePlot(2);
    // Plot 1 wrote one line for plot 2, and plot 2 adds two, for plots 3 and 5: 1 + 2 = 3.
    EXPECT_EQ(w.UnlockLines(), 3) << "one line for each plot it names";
    EXPECT_EQ(w.States(), (std::vector<std::string>{"open", "open", "for sale", "shut", "for sale", "shut"}));
    EXPECT_EQ(w.services.analytics->Count("Unlocked Plot 2"), 1);
}

TEST(MapPlots, APlotWithoutBridgeOrNeighboursOpensAlone) {
    MapWorld w({{"Tutorial", 0}, {"Plot1", 1}, {"Plot2", 1}});
    w.scene.Load();
    // Plot 3 is for sale here because plot 2 is owned. Its opens list is empty, so no neighbour
    // changes and no "Unlock!" line is written.
    w.manager->CreateThePlot(3);
    EXPECT_EQ(w.State(3), "open");
    EXPECT_FALSE(w.Seller(3).Object().ActiveSelf()) << "child 3 is its unlock object";
    EXPECT_TRUE(w.Plot(3).Child(4)->ActiveSelf()) << "child 4 is not touched";
    EXPECT_EQ(w.UnlockLines(), 0);
    EXPECT_EQ(w.States(), (std::vector<std::string>{"open", "open", "open", "shut", "for sale", "shut"}));
}

TEST(MapPlots, OpeningAPlotNeverOffersAnOwnedNeighbourAgain) {
    MapWorld w({{"Tutorial", 0}, {"Plot1", 1}, {"Plot2", 1}, {"Plot3", 1}, {"Plot5", 1}, {"Plot4", 1}});
    w.scene.Load();
    // Plot 6 is for sale because plot 4, which names it, is owned.
    EXPECT_EQ(w.State(6), "for sale");
    w.manager->CreateThePlot(6);
    EXPECT_EQ(w.State(3), "open");
    // The line is written for plot 3 although it is already owned and stays open, so the count
    // follows the plots named, not the plots newly offered.
    EXPECT_EQ(w.UnlockLines(), 1);
}

// Plot 2 for sale behind the bought plot 1, with `remaining` of its 120 still owed and `coins` held.
struct PaymentWorld : MapWorld {
    // Loads at once, so objects that must exist at load belong in a world derived from MapWorld
    // instead. The stored remainder takes the place of the price of 120 when the seller starts.
    PaymentWorld(int coins, int remaining)
        : MapWorld({{"Tutorial", 0}, {"Plot1", 1}, {"Coins", coins}, {"Plot2Remaining", remaining}}) {
        scene.Load();
    }
    int Balance() const { return coins->GetCoins(); }
};

// A payment lasts 1.5 s, or 90 frames, and moves the smaller of the balance and the debt: 30 coins
// against 100 leave 0 and 70, while 150 coins against 100 leave 50 and 0. The store, the counter
// and the label are compared after every frame, so a coin lost or doubled for a single frame fails
// the test.
TEST(PlotPayment, StandingOnAPlotPaysWhatTheBalanceAllows) {
    struct Case {
        const char* name;
        int coins;
        int remaining;
        int coinsAfter;
        int remainingAfter;
        bool opens;
    };
    const Case cases[] = {
        {"less than the price", 30, 100, 0, 70, false},
        {"more than the price", 150, 100, 50, 0, true},
        {"exactly the price", 100, 100, 0, 0, true},
        {"no coins", 0, 100, 0, 100, false},
    };
    for (const Case& c : cases) {
        PaymentWorld w(c.coins, c.remaining);
        EXPECT_EQ(w.Label(2), std::to_string(c.remaining)) << c.name;
        w.StepOn(2);
        // Never more than the balance, and what leaves the balance arrives on the plot, at every step.
        for (int frame = 0; frame < 90; ++frame) {
            w.Step();
            // Derived from the balance alone, so comparing it with the stored remainder checks
            // both sides of the transfer against each other.
            const int paid = c.coins - w.Balance();
            EXPECT_GE(w.Balance(), 0) << c.name;
            EXPECT_EQ(w.Remaining(2), c.remaining - paid) << c.name << " frame " << frame;
            EXPECT_EQ(w.Saved("Coins"), w.Balance()) << c.name;
            EXPECT_EQ(w.CoinsShown(), std::to_string(w.Balance())) << c.name;
            EXPECT_EQ(w.Label(2), std::to_string(w.Remaining(2))) << c.name;
            // Frame 44 is the 45th of 90 steps, so about half of the 100 owed must be paid, give
            // or take one for rounding. The case with 30 coins is left out because it pays 30 over
            // the same time and would still owe about 85.
            if (frame == 44 && c.coins >= 100) {
                EXPECT_NEAR(w.Remaining(2), c.remaining / 2, 1) << c.name << ": it pays evenly";
            }
            // Open in the very frame nothing is owed any more: a stop then cannot keep it shut.
            EXPECT_EQ(w.Saved("Plot2", 0), w.Remaining(2) == 0 ? 1 : 0) << c.name << " frame " << frame;
        }
        EXPECT_EQ(w.Balance(), c.coinsAfter) << c.name;
        EXPECT_EQ(w.Remaining(2), c.remainingAfter) << c.name;
        EXPECT_EQ(w.Saved("Plot2", 0), c.opens ? 1 : 0) << c.name;
        EXPECT_EQ(w.State(2), c.opens ? "open" : "for sale") << c.name;
        // Plot 2 names plot 3, so plot 3 goes on sale exactly when the payment opens plot 2.
        EXPECT_EQ(w.State(3), c.opens ? "for sale" : "shut") << c.name;
    }
}

TEST(PlotPayment, ASecondPaymentNeedsAStepOffAndOn) {
    PaymentWorld w(30, 100);
    w.StepOn(2);
    // Slightly longer than the 1.5 s of a payment, so the payment is surely over: 100 - 30 = 70.
    w.Run(1.6);
    ASSERT_EQ(w.Remaining(2), 70);
    // Gives the player money to spend, so that the waiting below shows that neither time nor a
    // repeated contact starts a new payment.
    w.coins->IncCoins(50);
    w.Run(3);
    w.StepOn(2);  // still touching: the finished payment is held
    w.Run(2);
    EXPECT_EQ(w.Remaining(2), 70);
    EXPECT_EQ(w.Balance(), 50);
    // Ending the contact is what allows another payment. The next one takes all 50 coins, leaving
    // 70 - 50 = 20 owed, so the plot stays for sale.
    w.StepOff(2);
    w.StepOn(2);
    w.Run(1.6);
    EXPECT_EQ(w.Remaining(2), 20);
    EXPECT_EQ(w.Balance(), 0);
    EXPECT_EQ(w.State(2), "for sale");
}

// The amount is fixed when the payment starts. The 30 coins held then are paid, giving 100 - 30 =
// 70, and the 20 that arrive after half a second stay in the balance, in the store and on the
// counter.
TEST(PlotPayment, CoinsArrivingDuringAPaymentAreKept) {
    PaymentWorld w(30, 100);
    w.StepOn(2);
    w.Run(0.5);
    w.coins->IncCoins(20);  // a sale's coin lands meanwhile
    w.Run(1.5);
    EXPECT_EQ(w.Remaining(2), 70);
    EXPECT_EQ(w.Balance(), 20);
    EXPECT_EQ(w.Saved("Coins"), 20);
    EXPECT_EQ(w.CoinsShown(), "20");
}

TEST(PlotPayment, SteppingOffStopsThePaymentAndWhatWasPaidSurvivesARestart) {
    Saved after;
    {
        PaymentWorld w(30, 100);
        w.StepOn(2);
        // Half of the 1.5 s, so about 15 of the 30 coins have moved and about 85 are still owed.
        // The balance is then worked out from the exact remainder, so rounding cannot hide a lost
        // coin.
        w.Run(0.75);
        w.StepOff(2);
        const int remaining = w.Remaining(2);
        EXPECT_NEAR(remaining, 85, 1);
        EXPECT_EQ(w.Balance(), 30 - (100 - remaining));
        w.Run(2);
        EXPECT_EQ(w.Remaining(2), remaining) << "the payment stopped";
        EXPECT_EQ(w.State(2), "for sale");
        // Copies the whole store before the first world goes out of scope, then starts a second
        // world from the copy, as a restart would. The copy includes Tutorial at 0, so the
        // tutorial does not wipe the partial payment.
        for (const auto& [key, value] : w.services.store->All())
            after[key] = value;
    }
    MapWorld restarted(after);
    restarted.scene.Load();
    EXPECT_EQ(restarted.Label(2), std::to_string(after.at("Plot2Remaining")));
    EXPECT_EQ(restarted.coins->GetCoins(), after.at("Coins"));
}

TEST(PlotPayment, APlotOpensInTheFrameItsPriceIsPaidAndAStopThenKeepsItOpen) {
    // 1 coin owed reaches 0 halfway through the payment's 1.5 s.
    PaymentWorld w(5, 1);
    w.StepOn(2);
    int frames = 0;
    // The cap ends the loop if the debt never reaches 0; the assertion after it then fails instead
    // of the test hanging.
    while (w.Remaining(2) != 0 && frames < 90) {
        w.Step();
        ++frames;
    }
    // Opening only when the payment's time is up would take about 90 frames. Fewer than 89 shows
    // that the plot opens as soon as the last coin is paid.
    ASSERT_LT(frames, 89) << "paid before the payment's end";
    EXPECT_EQ(w.State(2), "open");
    EXPECT_EQ(w.Saved("Plot2"), 1);
    EXPECT_EQ(w.Balance(), 4);
    // What a game killed right after this frame would start from.
    Saved after;
    for (const auto& [key, value] : w.services.store->All())
        after[key] = value;
    // The payment's time is still running here. Stopping it must neither close the plot, nor open
    // it a second time, nor take another of the 4 coins left.
    w.StepOff(2);
    w.Run(1);
    EXPECT_EQ(w.services.analytics->Count("Unlocked Plot 2"), 1) << "stepping off opens nothing more";
    EXPECT_EQ(w.Balance(), 4);

    MapWorld restarted(after);
    restarted.scene.Load();
    EXPECT_EQ(restarted.State(2), "open");
    // The restarted game finds the plot stored as bought and restores it without reporting a
    // second unlock.
    EXPECT_EQ(restarted.services.analytics->Count("Unlocked Plot 2"), 0);
}

// A stored remainder of 0 with the plot not yet marked as bought means that the game stopped
// between paying and opening. Loading finishes the job, but only for plots on sale: with plot 2
// paid, plot 3 goes on sale and, if it is paid too, opens in the same load. Plot 3 paid while plot
// 2 is unpaid stays shut. A remainder below 0 or above the price is replaced by the price.
TEST(PlotPayment, APlotPaidInFullButStillShutOpensAtStart) {
    struct Case {
        const char* name;
        Saved saved;
        std::vector<std::string> states;  // plots 1 to 6
        std::vector<std::string> events;
    };
    const std::string open = "open", sale = "for sale", shut = "shut";
    const Case cases[] = {
        {"stopped between the last coin and the opening",
         {{"Tutorial", 0}, {"Plot1", 1}, {"Plot2Remaining", 0}},
         {open, open, sale, shut, sale, shut},
         {"Unlocked Plot 2"}},
        {"an edited save owing less than nothing owes the whole price again",
         {{"Tutorial", 0}, {"Plot1", 1}, {"Plot2Remaining", -40}},
         {open, sale, shut, shut, shut, shut},
         {}},
        {"an edited save owing more than the price owes the price",
         {{"Tutorial", 0}, {"Plot1", 1}, {"Plot2Remaining", 500}},
         {open, sale, shut, shut, shut, shut},
         {}},
        {"the plot it opens was paid for too",
         {{"Tutorial", 0}, {"Plot1", 1}, {"Plot2Remaining", 0}, {"Plot3Remaining", 0}},
         {open, open, open, shut, sale, shut},
         {"Unlocked Plot 2", "Unlocked Plot 3"}},
        {"a paid plot that is not for sale yet",
         {{"Tutorial", 0}, {"Plot1", 1}, {"Plot3Remaining", 0}},
         {open, sale, shut, shut, shut, shut},
         {}},
        {"the tutorial owes every plot again",
         {{"Plot1Remaining", 0}},
         {sale, shut, shut, shut, shut, shut},
         {"Started Tutorial"}},
    };
    for (const Case& c : cases) {
        MapWorld w(c.saved);
        w.scene.Load();
        EXPECT_EQ(w.States(), c.states) << c.name;
        EXPECT_EQ(w.services.analytics->Events(), c.events) << c.name;
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(w.Saved("Plot" + std::to_string(n), 0), c.states[n - 1] == open ? 1 : 0)
                << c.name << " plot " << n;
        // Picks the cases where plot 2 has a stored remainder but stays for sale, those with -40
        // and 500. Both must end up stored as 120.
        if (c.saved.contains("Plot2Remaining") && c.states[1] == sale)
            EXPECT_EQ(w.Saved("Plot2Remaining", 0), kLayout[1].price) << c.name;
    }
}

TEST(PlotPayment, OnlyThePlayerPaysAndOnlyForAPlotOnSale) {
    struct Case {
        const char* name;
        int plot;
        std::string_view tag;
    };
    const Case cases[] = {
        {"a monster bumps into the plot", 2, "Monster"},
        {"a plot not yet for sale", 3, "Player"},
    };
    // The contact is held for 2 s, longer than a whole payment, so a payment started by mistake
    // would show in the balance or in a remainder. Plot 3 has no stored remainder and so owes its
    // full 45.
    for (const Case& c : cases) {
        PaymentWorld w(50, 100);
        w.Seller(c.plot).OnContactBegin(MapWorld::Touch(c.tag));
        w.Run(2);
        w.Seller(c.plot).OnContactEnd(MapWorld::Touch(c.tag));
        EXPECT_EQ(w.Balance(), 50) << c.name;
        EXPECT_EQ(w.Remaining(2), 100) << c.name;
        EXPECT_EQ(w.Remaining(3), 45) << c.name;
        EXPECT_EQ(w.Saved("Plot" + std::to_string(c.plot), 0), 0) << c.name;
    }
}

TEST(PlotPayment, ANewInstallationOwesEachPlotsFullPrice) {
    // Tutorial at 0 keeps the tutorial's reset out of this test, so the prices must be written by
    // the ordinary start. Remaining() gives -1 for a missing key, so the key has to be in the
    // store even for plots that are still shut.
    MapWorld w({{"Tutorial", 0}});
    w.scene.Load();
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(w.Remaining(n), kLayout[n - 1].price) << n;
        EXPECT_EQ(w.Label(n), std::to_string(kLayout[n - 1].price)) << n;
    }
}

TEST(PlotPayment, ResetThresholdsOwesTheFullPriceAgain) {
    PaymentWorld w(30, 100);
    // Changes the stored remainder from 100 to 120 at once but leaves the label alone. The payment
    // that follows starts from the stored value: 120 - 30 = 90, not 70.
    w.Seller(2).ResetThresholds();
    EXPECT_EQ(w.Remaining(2), 120);
    EXPECT_EQ(w.Label(2), "100") << "the labels wait for the next payment";
    w.StepOn(2);
    w.Run(1.6);
    EXPECT_EQ(w.Remaining(2), 90);
    EXPECT_EQ(w.Label(2), "90");
}

// Plots 3 (45 owed) and 5 (80 owed) for sale behind the bought plots 1 and 2, their unlock blocks
// side by side, and a character walking into the seam between them, so it touches both at once.
struct CornerWorld : MapWorld {
    explicit CornerWorld(int coins)
        : MapWorld({{"Tutorial", 0}, {"Plot1", 1}, {"Plot2", 1}, {"Coins", coins}}) {
        // The blocks are 2 wide and centred at x = -1 and x = 1, so they meet at x = 0, where the
        // hero walks. Their near faces are both at z = 0, so one step forward reaches both.
        Block(3, {-1, 0.5f, 1});
        Block(5, {1, 0.5f, 1});
        GameObject& hero = scene.CreateObject("Hero");
        hero.tag = "Player";
        hero.localPosition = {0, 1, -1};
        body = &hero.AddBehaviour<RigidBody>();
        // The world has no floor, so gravity would pull the hero away from the blocks. With
        // rotation frozen as well, the capsule stays upright and keeps to the seam.
        body->SetUseGravity(false);
        body->SetFreezeRotation(true, true, true);
        hero.AddBehaviour<CapsuleCollider>().radius = 0.4f;
        // Loads after the colliders and the body are in place, so these contacts come from the
        // physics and not from StepOn().
        scene.Load();
    }
    void Block(int n, Vec3 at) {
        GameObject& unlock = Seller(n).Object();
        unlock.localPosition = at;
        unlock.AddBehaviour<BoxCollider>().size = {2, 1, 2};
    }
    int Owed() const { return Remaining(3) + Remaining(5); }
    RigidBody* body;
};

// The two plots owe 45 + 80 = 125 together, so the three balances lie below, exactly at and above
// the debt. Each payment claims its coins when it starts, which keeps the second plot from
// counting on coins the first will take.
TEST(PlotPayment, TwoPlotsTouchedAtOnceShareTheBalanceAndNeverSpendMoreThanIt) {
    for (int coins : {50, 125, 200}) {
        CornerWorld w(coins);
        const int owed = w.Owed();
        int touched = 0;
        for (int frame = 0; frame < 240; ++frame) {
            // Set again in every frame because hitting the blocks would otherwise stop the hero
            // and could end the contact.
            w.body->SetVelocity({0, 0, 2});
            w.Step();
            const int paid = owed - w.Owed();
            ASSERT_GE(w.coins->GetFreeCoins(), 0) << coins << " frame " << frame;
            EXPECT_EQ(w.Saved("Coins"), coins - paid) << coins << " frame " << frame;
            EXPECT_LE(paid, coins) << coins << " frame " << frame;
            // Adds one for each plot that owes less than its price. Reaching 2 proves that the
            // hero really paid into both; without it the test could pass on a single plot.
            touched = std::max(touched, (w.Remaining(3) < 45) + (w.Remaining(5) < 80));
        }
        EXPECT_EQ(touched, 2) << coins << ": both plots were paid into";
        const int spent = std::min(coins, owed);
        EXPECT_EQ(w.coins->GetCoins(), coins - spent) << coins;
        EXPECT_EQ(w.CoinsShown(), std::to_string(coins - spent)) << coins;
        EXPECT_EQ(w.Owed(), owed - spent) << coins;
        // ClaimCoins gives no more than what is free, so asking for 1000 returns the whole balance
        // when no claim is left over: 75 of the 200 coins, and 0 in the other two cases.
        EXPECT_EQ(w.coins->ClaimCoins(1000), coins - spent) << coins << ": nothing is left claimed";
        // With 50 coins the split between the plots is not fixed, so the expected state is taken
        // from what each plot still owes.
        for (int n : {3, 5})
            EXPECT_EQ(w.State(n), w.Remaining(n) == 0 ? "open" : "for sale") << coins << " plot " << n;
    }
}

// Plot 2 for sale with `owed` of its price left, `coins` held, and the shop's two stocks, both empty.
struct ShopPlotWorld : MapWorld {
    ShopPlotWorld(int coins, int owed)
        : MapWorld({{"Tutorial", 0},
                    {"Plot1", 1},
                    {"Coins", coins},
                    {"Plot2Remaining", owed},
                    {"HyperballLvl1", 0}}) {
        level1 = &Stock<HyperballController>("Level1");
        level2 = &Stock<Hyperball2Controller>("Level2");
        scene.Load();
    }
    template <class T>
    T& Stock(const std::string& name) {
        // Builds the counter and the button that a stock works with. The button's children are
        // Free, Hint and Price in that order, and the references are set before the constructor
        // loads the scene.
        GameObject& counter = scene.CreateObject(name);
        counter.AddBehaviour<Text>();
        T& balls = counter.AddBehaviour<T>();
        GameObject& button = scene.CreateObject(name + " Button");
        for (const char* child : {"Free", "Hint"})
            scene.CreateObject(child, &button);
        button.AddBehaviour<Image>();
        GameObject& price = scene.CreateObject("Price", &button);
        price.AddBehaviour<Text>();
        balls.button = button;
        balls.price = price;
        return balls;
    }
    HyperballController* level1;
    Hyperball2Controller* level2;
};

// Ball purchases, plot payments and incomes interleaved across frames, against the held balance:
// at every frame the save holds the start plus every income less every price paid, never below 0.
TEST(PlotPayment, PurchasesPaymentsAndIncomesAccountForEveryCoin) {
    enum Kind { BuyLevel1, BuyLevel2, StepOn, StepOff, Income };
    struct Change {
        int frame;
        Kind kind;
        // Read for incomes alone; the other kinds leave it at 0.
        int amount = 0;
    };
    struct Case {
        const char* name;
        int coins;
        int owed;  // on plot 2
        std::vector<Change> changes;
        int balance, level1, level2, owedAfter;
    };
    // A ball costs 5 at level 1 and 25 at level 2. In the second case the payment claims 20 of 30
    // coins, so the level 2 ball is refused at 10 free and the level 1 ball leaves 5. In the last
    // case stepping off after 30 of 90 frames has paid 13 of 40 coins; 27 are free again, the ball
    // takes 25 and the second payment the last 2, so 100 - 13 - 2 = 85 are owed.
    const Case cases[] = {
        // The plot sees the 5 coins left, not the 30 still on their way down.
        {"a payment starting while a purchase counts down",
         30,
         100,
         {{0, BuyLevel2}, {2, StepOn}, {100, Income, 10}},
         10,
         0,
         1,
         95},
        {"a purchase during a payment spends only what the payment left",
         30,
         20,
         {{0, StepOn}, {10, BuyLevel2}, {12, BuyLevel1}},
         5,
         1,
         0,
         0},
        {"quick presses while the coins count down",
         30,
         100,
         {{0, BuyLevel2}, {1, BuyLevel2}, {2, BuyLevel1}, {3, BuyLevel1}},
         0,
         1,
         1,
         100},
        {"incomes landing while a payment and a purchase spend",
         10,
         100,
         {{0, Income, 20}, {1, StepOn}, {5, Income, 7}, {20, BuyLevel1}, {40, Income, 3}},
         5,
         1,
         0,
         70},
        {"stepping off gives back what the payment had not taken",
         40,
         100,
         {{0, StepOn}, {30, StepOff}, {31, BuyLevel2}, {90, StepOn}},
         0,
         0,
         1,
         85},
    };
    for (const Case& c : cases) {
        ShopPlotWorld w(c.coins, c.owed);
        HyperballController& level1 = *w.level1;
        Hyperball2Controller& level2 = *w.level2;
        int incomes = 0;
        // The latest step onto the plot is at frame 90, which leaves 110 frames for its payment of
        // 90.
        for (int frame = 0; frame < 200; ++frame) {
            for (const Change& change : c.changes) {
                // Changes due in one frame are applied in list order before the step, so the check
                // after the step already sees their effect.
                if (change.frame != frame)
                    continue;
                switch (change.kind) {
                    case BuyLevel1:
                        level1.IncBalls();
                        break;
                    case BuyLevel2:
                        level2.IncBalls();
                        break;
                    case StepOn:
                        w.StepOn(2);
                        break;
                    case StepOff:
                        w.StepOff(2);
                        break;
                    case Income:
                        w.coins->IncCoins(change.amount);
                        incomes += change.amount;
                        break;
                }
            }
            w.Step();
            // Worked out from what was received, balls and paid debt, not from the coins. A
            // refused purchase adds nothing here, so it must not cost anything either. The save
            // must match at once, even while the shown counter is still counting down.
            const int spent = 5 * level1.GetBalls() + 25 * level2.GetBalls() + (c.owed - w.Remaining(2));
            ASSERT_GE(w.Saved("Coins"), 0) << c.name << " frame " << frame;
            ASSERT_EQ(w.Saved("Coins"), c.coins + incomes - spent) << c.name << " frame " << frame;
        }
        EXPECT_EQ(w.coins->GetCoins(), c.balance) << c.name;
        EXPECT_EQ(w.CoinsShown(), std::to_string(c.balance)) << c.name;
        EXPECT_EQ(level1.GetBalls(), c.level1) << c.name;
        EXPECT_EQ(level2.GetBalls(), c.level2) << c.name;
        EXPECT_EQ(w.Remaining(2), c.owedAfter) << c.name;
    }
}

}  // namespace
}  // namespace mm::test
