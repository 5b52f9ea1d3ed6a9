// Characters at play on the real templates: seats, instruments, food held near, the record player's dance
// floor, the photo board and the ray from above.

#include "engine/audio/audio_source.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/audio/audio_bank.hpp"
#include "game/audio/audio_source_manager.hpp"
#include "game/characters/character_interaction.hpp"
#include "game/characters/character_reactors.hpp"
#include "game/characters/instrument_attach.hpp"
#include "game/characters/phonographe_musics.hpp"
#include "game/town/trigger_back.hpp"
#include "shared/input/touch_event_manager.hpp"
#include "tests/game/audio_manager_node.hpp"
#include "tests/game/characters_fixture.hpp"
#include "tests/support/touch_script.hpp"

#include <cmath>

namespace Quendle::testing {
namespace {

class CharactersAtPlay : public Characters {
public:
    // Drags from one world point to another and lets go there.
    void dragTo(glm::vec2 from, glm::vec2 to) {
        play({{1, fingerAtWorld("began", from.x, from.y)},
              {2, fingerAtWorld("moved", (from.x + to.x) / 2, to.y + 0.5f)},
              {4, fingerAtWorld("moved", to.x, to.y)},
              {14, fingerAtWorld("ended", to.x, to.y)}}); // held still: let go, not thrown
        frames(16);
    }
    void dragCharacter(const char* name, glm::vec2 to) {
        const glm::vec3 p = where(name);
        dragTo({p.x, p.y + 0.1f}, to);
    }
    template <class T> static T& on(const char* name) { return *GameObject::find(name)->getComponent<T>(); }
};

TEST_F(CharactersAtPlay, ASeatHoldsOneCharacterThatLeavesAndSitsAgainAsOftenAsLiked) {
    scene({ground(0, 14), at("play/Bench", 0, -1.53f), at("Lapin", -4, -1.45f), at("Tobbin", 4, -1.45f)});
    frames(20);
    auto& bench = on<CharacterInteraction>("Bench");
    auto& lapin = character("Lapin");
    for (int round = 0; round < 2; ++round) {
        dragCharacter("Lapin", {0, -0.9f});
        frames(10);
        ASSERT_EQ(bench.pChar.get(), &lapin.gameObject()) << "round " << round;
        EXPECT_EQ(lapin.transform().parent(), &bench.transform());
        EXPECT_EQ(lapin.triggerPlayer->Owner.get(), &bench);
        EXPECT_EQ(state("Lapin"), "Sit");
        EXPECT_FALSE(bench.getComponent<tobbin::Collider2D>()->enabled());
        EXPECT_NEAR(where("Lapin").y, bench.positionOfEvent->transform().position().y, 0.01);

        // Pressed and carried away, it leaves the seat cleanly.
        dragCharacter("Lapin", {-4, -1.2f});
        frames(30);
        EXPECT_EQ(bench.pChar.get(), nullptr);
        EXPECT_NE(lapin.transform().parent(), &bench.transform());
        EXPECT_EQ(lapin.getComponent<ObjectAttach>()->pFurniture.get(), nullptr);
        EXPECT_TRUE(bench.getComponent<tobbin::Collider2D>()->enabled());
        EXPECT_FALSE(lapin.getComponent<tobbin::Rigidbody2D>()->isKinematic());
    }

    // A second character is refused while the seat is taken.
    dragCharacter("Lapin", {0, -0.9f});
    frames(10);
    ASSERT_EQ(bench.pChar.get(), &lapin.gameObject());
    dragCharacter("Tobbin", {0, -0.9f});
    frames(20);
    EXPECT_EQ(bench.pChar.get(), &lapin.gameObject());
    EXPECT_NE(character("Tobbin").transform().parent(), &bench.transform());

    // Switched off and on with the seat (its block left the window), Lapin is seated again.
    bench.gameObject().setActive(false);
    bench.gameObject().setActive(true);
    frames(2);
    EXPECT_EQ(bench.pChar.get(), &lapin.gameObject());
    EXPECT_EQ(lapin.transform().parent(), &bench.transform());
    EXPECT_EQ(state("Lapin"), "Sit");
}

// An area that seats characters (a seat without a trigger of its own) calls every physics step.
TEST_F(CharactersAtPlay, AnAreaSeatsOneCharacterAndAPressFreesTheSeat) {
    scene({ground(0, 14),
           at("play/Bench", 4, -1.53f),
           {{"name", "Area"},
            {"layer", "DefaultOutside"},
            {"position", {0, -1.2, 0}},
            {"components", {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {3, 1.5}}}}}},
           at("Lapin", -0.6f, -1.45f),
           at("Tobbin", 0.6f, -1.45f)});
    auto& bench = on<CharacterInteraction>("Bench");
    auto* area = GameObject::find("Area")->addComponent<CharacterAnimationArea>();
    area->characterInteraction = &bench;
    frames(20);
    ASSERT_TRUE(bench.pChar);
    const std::string first = bench.pChar->name();
    const std::string second = first == "Lapin" ? "Tobbin" : "Lapin";
    frames(20);
    EXPECT_EQ(bench.pChar->name(), first) << "the other character in the area does not take the seat";
    EXPECT_NE(GameObject::find(second.c_str())->transform().parent(), &bench.transform());

    // The seated one is pressed: the seat is free although its trigger never met it.
    auto& seated = character(first.c_str());
    seated.MouseDown();
    EXPECT_EQ(seated.getComponent<ObjectAttach>()->pFurniture.get(), nullptr);
    EXPECT_NE(seated.transform().parent(), &bench.transform());
    seated.MouseUp();
}

// An area can impose a floor type (a dance floor over the mud); once it is gone, the floor below counts
// again.
TEST_F(CharactersAtPlay, AnAreaForcesItsFloorTypeAndTheFloorBelowCountsAgainAfterwards) {
    scene({ground(0, 8),
           {{"name", "Mud"},
            {"layer", "Grass"},
            {"position", {0, -1.9, 0}},
            {"components", {{{"type", "BoxCollider2D"}, {"size", {3, 0.2}}, {"isTrigger", true}}}}},
           at("Renard", 0, -1.45f)});
    frames(20);
    ASSERT_EQ(anim("Renard").getInteger("FloorType"), 3);
    add({{{"name", "Floor"},
          {"layer", "DefaultOutside"},
          {"position", {0, -1.2, 0}},
          {"components",
           {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {3, 1.5}}},
            {{"type", "CharacterAnimationArea"}, {"ForceFloorType", true}, {"floorType", 4}}}}}});
    frames(10);
    EXPECT_EQ(anim("Renard").getInteger("FloorType"), 4);
    EXPECT_EQ(character("Renard").FloorID, Floor::Mud_Dance);
    GameObject::find("Floor")->setActive(false);
    frames(5);
    EXPECT_EQ(anim("Renard").getInteger("FloorType"), 3);
}

TEST_F(CharactersAtPlay, AtThePicnicTableACharacterEatsSeatedAndTakesNothingElse) {
    scene({ground(0, 10), at("play/PicnicTable", 0, -1.4f), at("Lapin", -3, -1.45f)});
    frames(20);
    auto& table = on<CharacterInteraction>("PicnicTable");
    dragCharacter("Lapin", table.positionOfEvent->transform().position());
    frames(10);
    ASSERT_EQ(table.pChar.get(), GameObject::find("Lapin"));
    const glm::vec3 p = where("Lapin");
    add({at("Carrot", p.x, p.y + 1.2f)});
    bool seatedMeal = false;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        seatedMeal = seatedMeal || state("Lapin") == "Eat_Static_Eating";
    }
    EXPECT_TRUE(seatedMeal);
    EXPECT_EQ(GameObject::find("Carrot"), nullptr);
    add({at("Ball", p.x, p.y + 1.2f)});
    frames(60);
    EXPECT_EQ(character("Lapin").GetEquipementName(), "") << "a seat that wants food takes only food";
    EXPECT_EQ(table.pChar.get(), GameObject::find("Lapin"));
    EXPECT_EQ(character("Lapin").nbFoodEat, 1);
}

TEST_F(CharactersAtPlay, AnInstrumentPlaysInTimeAndSoundsOffForTheOneWhoCantPlayIt) {
    // Tobbin plays the trumpet well; Lapin can't play it.
    scene({audioManagerNode(), ground(0, 14), at("Tobbin", -3, -1.45f), at("Lapin", 3, -1.45f)});
    frames(20);
    add({at("Trumpet", -3, 0.5f)});
    frames(60);
    auto& trumpet = on<InstrumentAttach>("Trumpet");
    tobbin::AudioSource& loop = *trumpet.pbank->audioSource;
    auto& band = *AudioSourceManager::Instance()->instrumentRef;
    auto inTime = [&] {
        const float len = loop.clip->length();
        float d = std::fmod(std::abs(loop.time() - band.time()), len);
        return std::min(d, len - d) < 0.1f;
    };
    ASSERT_EQ(character("Tobbin").CharacterInstrumentID, 3);
    EXPECT_EQ(anim("Tobbin").getInteger("InstrumentID"), 3);
    EXPECT_EQ(loop.clip.path, trumpet.soundGood.path);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_TRUE(inTime());
    // Every loop lasts exactly as long as the reference track, or the band drifts apart loop after loop.
    for (const char* name : {"guitar", "flute", "trumpet", "drum", "triangle"})
        for (const char* kind : {"_good", "_bad"}) {
            std::string path = "audio/characters/";
            path += name;
            path += kind;
            path += ".json";
            EXPECT_FLOAT_EQ(tobbin::AssetRef<tobbin::AudioClip>(path)->length(), band.clip->length()) << path;
        }

    // Taken away by pressing it and given to Lapin: Tobbin stops, Lapin plays it badly, still in time.
    const glm::vec3 t = trumpet.transform().position();
    dragTo({t.x, t.y}, {3, 0.6f});
    frames(60);
    EXPECT_EQ(character("Tobbin").CharacterInstrumentID, 0);
    EXPECT_EQ(anim("Tobbin").getInteger("InstrumentID"), 0);
    ASSERT_EQ(trumpet.Owner(), &character("Lapin"));
    EXPECT_EQ(loop.clip.path, trumpet.soundBad.path);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_TRUE(inTime());

    // Taken from Lapin while Lapin is in the hand (muted there), it is not left silent for the next one.
    character("Lapin").MouseDown();
    EXPECT_TRUE(loop.mute);
    character("Lapin").EquipStuff(nullptr);
    character("Lapin").MouseUp();
    EXPECT_FALSE(loop.mute);
    EXPECT_FALSE(loop.isPlaying());
}

TEST_F(CharactersAtPlay, FoodHeldNearACharacterOpensItsMouthAlsoInANewTown) {
    for (int town = 0; town < 2; ++town) {
        if (town > 0)
            restart(); // back to the menu and into a new town: new characters
        scene({ground(0, 16), at("Lapin", 0, -1.45f), at("Carrot", -6, -1.73f)});
        frames(20);
        const float y = where("Lapin").y;
        struct Case {
            float x;
            bool open;
        } cases[] = {{-5.0f, true}, {-5.01f, false}, {-2, true}, {-7, false}};
        // Held, moved near and away, then dropped on the character.
        std::vector<std::pair<int, nlohmann::json>> moves = {{1, fingerAtWorld("began", -6, -1.73f)},
                                                             {3, fingerAtWorld("moved", -6, -1.0f)}};
        for (int i = 0; i < 4; ++i)
            moves.push_back({6 + 4 * i, fingerAtWorld("moved", cases[i].x, y)});
        moves.push_back({22, fingerAtWorld("moved", 0, 0.3f)});
        moves.push_back({32, fingerAtWorld("ended", 0, 0.3f)});
        play(moves);
        frames(4);
        GameObject* carrot = GameObject::find("Carrot");
        ASSERT_TRUE(carrot->getComponent<FoodWaiting>()->enabled()) << "enabled while held";
        for (auto& c : cases) {
            frames(4);
            EXPECT_EQ(anim("Lapin").getBool("IsFoodInRange"), c.open) << "town " << town << " x " << c.x;
        }
        bool ate = false;
        for (int i = 0; i < 90 && !ate; ++i) {
            frames(1);
            ate = state("Lapin") == "Eat_Eating";
        }
        EXPECT_TRUE(ate) << "town " << town;
        EXPECT_FALSE(anim("Lapin").getBool("IsFoodInRange"));
    }
}

TEST_F(CharactersAtPlay, TheRecordPlayerCyclesItsTunesAndStopsTheDance) {
    scene({ground(0, 14), at("play/Bandstand", 0, -1.65f), at("Renard", 0.5f, -1.45f)});
    frames(20);
    auto& player = on<PhonographeMusics>("RecordPlayer");
    GameObject& floor = player.pArea->gameObject();
    EXPECT_FALSE(floor.activeSelf());
    const char* dances[] = {"Dance_Robot", "Dance_Hop", "Dance_Twist"}; // the first press plays the second
    for (int i = 0; i < 3; ++i) {
        player.Toggle();
        frames(10);
        EXPECT_TRUE(player.isPlayingMusic);
        EXPECT_TRUE(player.pAudio->isPlaying());
        EXPECT_EQ(player.musicIndex, (i + 1) % 3);
        EXPECT_EQ(state("Renard"), dances[i]);
        player.Toggle();
        frames(6);
        EXPECT_NE(state("Renard"), dances[i]) << "back to its dispatcher";
        EXPECT_FALSE(floor.activeSelf()) << "the floor goes off two steps after the music";
        EXPECT_FALSE(player.pAudio->enabled());
    }

    // Tune names by their file, shorter than the prefix, and a player without tunes.
    struct Case {
        const char* path;
        const char* dance;
    } names[] = {
        {"audio/play/Music_Dance_Hop.json", "Dance_Hop"}, {"audio/Hop.json", "Dance_"}, {"", "Dance_"}};
    for (auto& c : names)
        EXPECT_EQ(PhonographeMusics::DanceOf(c.path), c.dance);
    player.Toggle();
    player.musics.clear();
    player.Toggle(); // stops
    frames(3);
    player.Toggle(); // nothing to play
    EXPECT_FALSE(player.isPlayingMusic);
    EXPECT_TRUE(logs.contains("has no tunes"));
}

TEST_F(CharactersAtPlay, ThePhotoBoardShowsCochonItsOwnSign) {
    scene(
        {ground(0, 14), at("play/PhotoBoard", 0, -0.85f), at("Cochon", -4, -1.45f), at("Lapin", 4, -1.45f)});
    frames(20);
    // find() sees active objects only.
    auto shown = [] {
        return std::pair{GameObject::find("SignCochon") != nullptr, GameObject::find("SignStar") != nullptr};
    };
    EXPECT_EQ(shown(), std::pair(false, true));
    auto& board = on<CharacterInteraction>("PhotoBoard");
    for (const char* who : {"Cochon", "Lapin"}) {
        dragCharacter(who, {0, -1.1f});
        frames(5);
        ASSERT_EQ(board.pChar.get(), GameObject::find(who));
        EXPECT_EQ(state(who), "Pose");
        const bool cochon = std::string(who) == "Cochon";
        EXPECT_EQ(shown(), std::pair(cochon, !cochon)) << who;
        frames(200); // the pose loops (1.5 s) for as long as the seat is taken
        EXPECT_EQ(state(who), "Pose") << who;
        dragCharacter(who, {cochon ? -4.0f : 4.0f, -1.2f});
        frames(10);
        EXPECT_NE(state(who), "Pose") << who;
        EXPECT_EQ(board.pChar.get(), nullptr);
    }
}

TEST_F(CharactersAtPlay, ARayFromAbovePlaysItsStateOnTheCharactersBelow) {
    scene({ground(0, 10),
           at("Lapin", 0, -1.45f),
           at("Tobbin", 3, -1.45f),
           {{"name", "Sun"},
            {"position", {0, 3, 0}},
            {"components",
             {{{"type", "CharacterAnimationRayCast"}, {"updateFrequency", 2}, {"animationName", "Pose"}}}}}});
    frames(20); // 0.33 s: not yet
    EXPECT_NE(state("Lapin"), "Pose");
    frames(20);
    EXPECT_EQ(state("Lapin"), "Pose");
    EXPECT_NE(state("Tobbin"), "Pose");
}

} // namespace
} // namespace Quendle::testing
