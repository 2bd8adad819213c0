#!/usr/bin/env python3
"""Writes the game's persistent interface: the start scene, the interface scene, its two UI templates and
the init graph that loads the interface beside the levels.

    python3 tools/levelgen/make_interface.py            # writes into content/
    python3 tools/levelgen/make_interface.py --check    # exits 1 when a written file would change

Files (content paths):
    scenes/Start.scene.json             the first scene of the build: starts the level flow
    scenes/Interface.scene.json         the race screen, kept loaded while levels change
    templates/ui/Reward.template.json   the flying reward text
    templates/ui/IncomeIcon.template.json  the coin an income purchase releases
    settings/levels/Start.asset.json, Interface.asset.json  scene handles of the two scenes
    settings/levels/InitGraph.asset.json   Start -> Interface, the init graph's extra scene
    settings/WorldGraph.asset.json      only its "_initGraph" line is set to the init graph

Layout is in canvas units of the 1080 x 1920 reference; sizes, pivots and text areas of the sprites come
from the art notes (tools/artgen). The output is the same byte for byte on every run.
"""

import argparse
import json
import os
import re
import sys
import uuid

# Same namespace as the art and sound generators: asset GUIDs are UUID 5 of the content path.
GUID_NAMESPACE = uuid.UUID("6f1c2d4e-7a3b-4c5d-9e8f-0a1b2c3d4e5f")

MODEL = "data/GameModel.asset.json"
BUTTONS_DATA = "data/MainButtonsData.asset.json"
REWARD_TEMPLATE = "templates/ui/Reward.template.json"
INCOME_TEMPLATE = "templates/ui/IncomeIcon.template.json"

WHITE = "#FFFFFF"
GOLD = "#FFE24D"


def guid(content_path, salt=""):
    return str(uuid.uuid5(GUID_NAMESPACE, content_path + salt))


def member(name):
    return MODEL + "#" + name


def sprite(name):
    return "art/ui/" + name + ".asset.json"


def clip(name):
    return "audio/" + name + ".asset.json"


def ref(local_id):
    return {"id": local_id}


def call(target, method, argument=None):
    entry = {"target": ref(target), "method": method}
    if argument is not None:
        entry["argument"] = argument
    return entry


# ---- interface building blocks ----

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), anchor_max=None, rid=None):
    component = {"$type": "engine.RectTransform", "anchorMin": list(anchor),
                 "anchorMax": list(anchor_max if anchor_max is not None else anchor),
                 "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if rid is not None:
        component["$id"] = rid
    return component


def stretch(rid=None, inset=(0, 0)):
    """A rectangle over the whole parent, `inset` canvas units in from the left/right and bottom/top."""
    return rect(anchor=(0, 0), anchor_max=(1, 1), size=(-2 * inset[0], -2 * inset[1]), rid=rid)


def image(name=None, color=WHITE, raycast=False, iid=None, **extra):
    component = {"$type": "engine.Image", "color": color, "raycastTarget": raycast}
    if name is not None:
        component["sprite"] = sprite(name)
    if iid is not None:
        component["$id"] = iid
    component.update(extra)
    return component


def text(value, size, align="MiddleCenter", color=WHITE, tid=None):
    component = {"$type": "engine.Text", "text": value, "fontSize": size, "alignment": align, "bold": True,
                 "color": color, "raycastTarget": False, "richText": False}
    if tid is not None:
        component["$id"] = tid
    return component


def node(name, components, children=None, nid=None, active=True, transform=None):
    entry = {}
    if nid is not None:
        entry["id"] = nid
    entry["name"] = name
    if not active:
        entry["active"] = False
    if transform is not None:
        entry["transform"] = transform
    entry["components"] = components
    if children:
        entry["children"] = children
    return entry


def play(clip_name="Click"):
    """A call that plays a clip through the audio controller (the game's one, muted source)."""
    return call("audio", "SoundPlay", clip(clip_name))


# ---- the race screen ----

# Upgrade buttons: 240 x 270 pictures with a dark pill whose centre is 68 units below the picture's.
BUTTON_SIZE = (240, 270)
BUTTON_Y = 159  # centre above the bottom edge of the safe area
PILL = {"pos": (0, -68), "size": (188, 62)}


def upgrade_button(kind, x, extra_fields, hint=None):
    """One of the four price buttons: picture, click, price text and (add/merge) the tutorial text."""
    lower = kind.lower()
    bid, iid, pid, hid = lower + "Button", lower + "Image", lower + "Price", lower + "Hint"
    fields = {
        "$type": "Game.Scripts." + kind + "Button", "$id": bid,
        "_money": member("Money"),
        "_mainButtonsData": BUTTONS_DATA,
        "_level": member(kind + "Level"),
        "_priceText": ref(pid),
        "_image": ref(iid),
        "_enable": sprite("Button" + kind + "Enabled"),
        "_disable": sprite("Button" + kind + "Disabled"),
    }
    if hint is not None:
        fields["_tutorialText"] = ref(hid)
    fields.update(extra_fields)
    children = [node(kind + "Price", [rect(pos=PILL["pos"], size=PILL["size"]), text("$10", 42, tid=pid)])]
    if hint is not None:
        children.append(node(kind + "Hint", [rect(pos=PILL["pos"], size=PILL["size"]), text(hint, 34)],
                             nid=hid, active=False))
    return node(kind + "Button", [
        rect(anchor=(0.5, 0), pos=(x, BUTTON_Y), size=BUTTON_SIZE),
        image("Button" + kind + "Enabled", raycast=True, iid=iid),
        # The click sound first: a purchase's own sound (heard from its model event) then replaces it.
        {"$type": "engine.Button", "onClick": [play(), call(bid, "OnClick")]},
        fields,
    ], children)


def bottom_bar():
    add = upgrade_button("Add", -396, {"_addWheel": member("AddWheelEvent"),
                                       "_isPossibleToAdd": member("IsPossibleToAdd")}, hint="FULL")
    merge = upgrade_button("Merge", -132, {"_mergeWheel": member("MergeWheelEvent"),
                                           "_isPossibleToMerge": member("IsPossibleToMerge")}, hint="NO PAIR")
    speed = upgrade_button("Speed", 132, {"_speedButton": member("SpeedButtonEvent"),
                                          "_speedBooster": member("SpeedBooster")})
    income = upgrade_button("Income", 396, {"_incomeButton": member("IncomeButtonEvent"),
                                            "_incomeParticle": INCOME_TEMPLATE + "#particle",
                                            "_incomeBooster": member("IncomeBooster")})
    # The dial's pivot is its hub (0.5, 0.2867); the needle's pivot its own hub, drawn pointing up, so
    # 90 degrees points left (cruising speed) and -90 right (the tap ceiling).
    speedometer = node("Speedometer", [
        rect(anchor=(0.5, 0), pos=(0, 500), size=(420, 300), pivot=(0.5, 0.2867)),
        image("SpeedometerDial"),
        {"$type": "Game.Scripts.Speedometer",
         "_playerStaticSpeed": member("PlayerStaticSpeed"),
         "_playerCurrentSpeed": member("PlayerSpeed"),
         "_maxSpeedBooster": member("MaxSpeedBooster"),
         "_minArrowAngle": 90, "_maxArrowAngle": -90,
         "_arrow": ref("needle"), "_speedText": ref("speedText")},
    ], [
        node("Needle", [rect(anchor=(0.5, 0.2867), size=(56, 190), pivot=(0.5, 0.1474), rid="needle"),
                        image("SpeedometerNeedle")], transform={"euler": [0, 0, 90]}),
        node("SpeedText", [rect(anchor=(0.5, 0.14), size=(164, 56)), text("120", 40, tid="speedText")]),
    ])
    # Income plate 320 x 88, coin on its left: the number ends where the "/s" label begins.
    income_plate = node("MoneyPerSecond", [
        rect(anchor=(0.5, 0), pos=(0, 358), size=(320, 88)),
        image("IncomePanel"),
        {"$type": "Game.Scripts.MoneyPerSecond",
         "_moneyPerSecondText": ref("incomeText"),
         "_staticSpeed": member("PlayerStaticSpeed"),
         "_speed": member("PlayerSpeed"),
         "_money": member("Money"),
         "_moneyPerSecond": member("BaseMoneyPerSecond"),
         "_incomeBooster": member("IncomeBooster")},
    ], [
        node("IncomeText", [rect(pos=(0, 0), size=(160, 70)),
                            text("0", 42, "MiddleRight", tid="incomeText")]),
        node("PerSecond", [rect(pos=(106, 0), size=(48, 70)), text("/s", 36, "MiddleLeft")]),
    ])
    return node("BottomBar", [stretch(), {"$type": "Game.Scripts.SafeAreaFitter"}],
                [speedometer, income_plate, add, merge, speed, income])


def top_bar():
    money = node("MoneyPanel", [rect(anchor=(0.5, 1), pos=(-316, -96), size=(400, 112)), image("MoneyPanel")],
                 [node("MoneyText", [rect(pos=(48, 0), size=(264, 80)), text("30", 54, "MiddleLeft",
                                                                              tid="moneyText")])])
    level = node("LevelPanel", [rect(anchor=(0.5, 1), pos=(60, -92), size=(360, 104)), image("LevelPanel")],
                 [node("LevelText", [rect(pos=(0, 5), size=(320, 72)),
                                     text("Level 01", 42, tid="levelText")])])
    # The slider only shows the race position: not interactable, no tint, and its pictures let taps
    # through to the tap area. The handle slides inside an area inset by half its width.
    progress = node("LevelProgress", [
        rect(anchor=(0.5, 1), pos=(0, -226), size=(760, 64)),
        {"$type": "engine.Slider", "$id": "slider", "interactable": False, "transition": "None",
         "fillRect": ref("fill"), "handleRect": ref("handle"), "direction": "LeftToRight",
         "minValue": 1, "maxValue": 10, "value": 1},
        {"$type": "Game.Scripts.LevelProgress",
         "_slider": ref("slider"),
         "_enemyMaxCount": member("EnemyMaxCount"),
         "_playerNumber": member("PlayerNumber"),
         "_sliderSpeed": 0.2, "_handleSpeed": 0.2, "_handleScale": 1.2,
         "_numberText": ref("positionText")},
    ], [
        node("ProgressTrack", [stretch(), image("ProgressTrack")]),
        node("ProgressFill", [stretch(rid="fill"),
                              image("ProgressFill", type="Filled", fillMethod="Horizontal", fillOrigin=0,
                                    fillAmount=0)]),
        node("HandleArea", [stretch(inset=(32, 0))], [
            node("Handle", [rect(size=(112, 112), rid="handle"), image("ProgressHandle")], [
                node("PositionText", [rect(anchor=(0.5, 0), pos=(0, -22), size=(180, 50)),
                                      text("10th", 36, tid="positionText")]),
            ]),
        ]),
    ])
    # The two switches wait off screen to the right; the drawer slides them under the settings button.
    settings = node("SettingsButton", [
        rect(anchor=(0.5, 1), pos=(456, -92), size=(140, 140)),
        image("SettingsButton", raycast=True),
        {"$type": "engine.Button", "onClick": [play(), call("drawer", "Toggle")]},
        {"$type": "Game.Scripts.SettingAnim", "$id": "drawer",
         "_setting": ref("settingsButton"), "_audio": ref("soundButton"), "_taptic": ref("vibrationButton"),
         "_showSettingTime": 0.4, "_hideSettingTime": 0.4},
    ], nid="settingsButton")
    sound = node("SoundButton", [
        rect(anchor=(0.5, 1), pos=(640, -232), size=(140, 140)),
        image("SoundOn", raycast=True, iid="soundImage"),
        {"$type": "engine.Button", "onClick": [call("audio", "Toggle"), play()]},
        # The game's one sound source: the controller keeps its mute equal to !AudioOn.
        {"$type": "engine.AudioSource", "$id": "audioSource", "playOnAwake": False, "volume": 0.8},
        {"$type": "Game.Scripts.AudioController", "$id": "audio",
         "_audio": member("AudioOn"), "_audioImage": ref("soundImage"),
         "_on": sprite("SoundOn"), "_off": sprite("SoundOff"), "_audioSource": ref("audioSource")},
    ], nid="soundButton")
    vibration = node("VibrationButton", [
        rect(anchor=(0.5, 1), pos=(640, -372), size=(140, 140)),
        image("VibrationOn", raycast=True, iid="vibrationImage"),
        {"$type": "engine.Button", "onClick": [play(), call("haptics", "Toggle")]},
        {"$type": "Game.Scripts.TapTicController", "$id": "haptics",
         "_tapTic": member("TapTicOn"), "_tapTicImage": ref("vibrationImage"),
         "_on": sprite("VibrationOn"), "_off": sprite("VibrationOff")},
    ], nid="vibrationButton")
    return node("TopBar", [stretch(), {"$type": "Game.Scripts.SafeAreaFitter"}],
                [money, level, progress, sound, vibration, settings])


def tutorial():
    return node("Tutorial", [
        stretch(),
        {"$type": "engine.CanvasGroup", "$id": "tutorialGroup", "interactable": False,
         "blocksRaycasts": False},
        {"$type": "Game.Scripts.TutorialAnim",
         "_text": ref("tutorialText"), "_hand": ref("tutorialHand"),
         "_stateOne": sprite("TutorialHandOpen"), "_stateTwo": sprite("TutorialHandPressed"),
         "_tutorialTimeSpeed": 0.5},
    ], [
        node("TutorialText", [rect(pos=(0, 180), size=(1000, 120), rid="tutorialText"),
                              text("TAP TO SPEED UP!", 72, color=GOLD)]),
        node("TutorialHand", [rect(pos=(40, 20), size=(220, 260), pivot=(0.4364, 0.9538)),
                              image("TutorialHandOpen", iid="tutorialHand")]),
    ], nid="tutorial")


def group_fade(rid, alpha, seconds):
    """A runner that fades the tutorial's canvas group to `alpha` when run."""
    return {"$type": "quorvel.Tweening.Runtime.TweenRunner", "$id": rid, "_tweenSource": "InlineTween",
            "_blackboard": {"canvasGroupTarget": ref("tutorialGroup")},
            "_inlineTween": {"_baseData": {"duration": seconds},
                             "_tweenModules": [{"$type": "quorvel.Tweening.Runtime.ColorModule",
                                                "_targetType": "UiGroup", "_color": [1, 1, 1, alpha]}]}}


def tutorial_fade():
    # The tap counter that hides the tutorial belongs to the persistent tap area and hides it once per
    # run; from the second level on the tutorial, shown again at every level start, fades out at the
    # level's first overtake instead (and in the first level at whichever comes first).
    return node("TutorialFade", [
        {"$type": "quorvel.MVVM.Runtime.EventsHub", "_entries": [
            {"events": [member("PlayerOvertakeEnemyEvent")], "response": [call("tutorialFadeOut", "Run")]},
            {"events": [member("HideLastPanelsEvent")], "response": [call("tutorialFadeIn", "Run")]},
        ]},
        group_fade("tutorialFadeOut", 0, 0.3),
        group_fade("tutorialFadeIn", 1, 0.05),
    ])


def sound_on_show(clip_name):
    """A runner that plays a clip through the audio controller each time its panel is shown."""
    return {"$type": "quorvel.Tweening.Runtime.TweenRunner", "_tweenSource": "InlineTween",
            "_enableBehaviour": "Play", "_disableBehaviour": "Stop",
            "_inlineTween": {"_baseData": {"duration": 0.05}, "_tweenModules": []},
            "_tweenPlayed": [call("audio", "SoundPlay", clip(clip_name))]}


def end_button(name, picture, kind, bid):
    return node(name, [
        rect(pos=(0, -330), size=(460, 170)),
        image(picture, raycast=True),
        {"$type": "engine.Button", "onClick": [play()]},
        {"$type": "engine.CanvasGroup"},
        {"$type": "quorvel.SceneManagement.Runtime.WorldGraphEventInvokeButton", "_type": kind},
    ], nid=bid)


def win_panel():
    return node("WinPanel", [
        stretch(),
        {"$type": "Game.Scripts.WinAnim",
         "_winBG": ref("winBG"), "_timeToShowWinBG": 0.5, "_withoutA": [1, 1, 1, 0], "_alphaBG": 0.7,
         "_button": ref("nextButton"), "_xOffsetButton": 400, "_timeToShowButton": 0.6,
         "_timeToScaleButton": 0.3, "_rateBG": ref("winRating"), "_money": ref("winReward"),
         "_xOffsetRate": 400, "_timeToShowRate": 0.6, "_timeToScaleMoney": 0.3},
        sound_on_show("WinFanfare"),
    ], [
        # The background takes every press, so nothing under the panel can be bought.
        node("WinBackground", [stretch(), image("WinBackground", color=[1, 1, 1, 0], raycast=True,
                                                 iid="winBG")]),
        node("WinRating", [rect(pos=(0, 300), size=(780, 360)), image("WinRating")], nid="winRating"),
        node("WinReward", [rect(pos=(0, 10), size=(560, 170)), image("WinMoney")], [
            node("GradeText", [rect(pos=(65, 0), size=(370, 120)), text("0", 84, tid="gradeText")]),
        ], nid="winReward"),
        end_button("NextButton", "ButtonNext", "LoadNext", "nextButton"),
    ], nid="winPanel", active=False)


def lose_panel():
    return node("LosePanel", [
        stretch(),
        {"$type": "Game.Scripts.LoseAnim",
         "_loseBG": ref("loseBG"), "_timeToShowLoseBG": 0.5, "_withoutA": [1, 1, 1, 0], "_alphaBG": 0.7,
         "_button": ref("retryButton"), "_xOffsetButton": 400, "_timeToShowButton": 0.6,
         "_timeToScaleButton": 0.3, "_rate": ref("loseRating"), "_xOffsetRate": 400,
         "_timeToShowRate": 0.6, "_timeToScaleRate": 0.3, "_rateEndScale": [1.08, 1.08, 1]},
        sound_on_show("Lose"),
    ], [
        node("LoseBackground", [stretch(), image("LoseBackground", color=[1, 1, 1, 0], raycast=True,
                                                   iid="loseBG")]),
        node("LoseRating", [rect(pos=(0, 240), size=(780, 360)), image("LoseRating")], nid="loseRating"),
        end_button("RetryButton", "ButtonRetry", "Reload", "retryButton"),
    ], nid="losePanel", active=False)


def main_canvas():
    # Order is draw order: the tap area lies under everything, the panels over the race screen.
    tap_area = node("TapArea", [
        stretch(),
        image(color=[1, 1, 1, 0], raycast=True),
        {"$type": "engine.EventTrigger", "onPointerDown": [call("speedUp", "SpeedUp")]},
        {"$type": "Game.Scripts.PlayerSpeedUp", "$id": "speedUp",
         "_tutorial": member("TutorialEvent"),
         "_wasSpeedUp": member("WasSpeedUp"),
         "_speedBooster": member("SpeedBooster"),
         "_maxSpeedBooster": member("MaxSpeedBooster"),
         "_roadSpeed": member("PlayerSpeed"),
         "_staticSpeed": member("PlayerStaticSpeed"),
         "_incomeButton": member("IncomeButtonEvent"),
         "_tapCountToHideTutorial": 10, "_tapSpeedPower": 1.5, "_normalizeSpeedTime": 0.5},
    ])
    # Reward texts are placed in this rectangle's space: it covers the canvas with its pivot at the centre,
    # and the reward template is anchored at the centre.
    rewards = node("RewardUI", [
        stretch(rid="rewardRect"),
        {"$type": "Game.Scripts.RewardUI",
         "_canvas": ref("rewardRect"), "_UICamera": None,
         "_cameraMainSource": member("MainCamera"),
         "_reward": REWARD_TEMPLATE + "#reward",
         "_summonReward": member("SummonRewardEvent")},
    ])
    return node("Canvas", [
        {"$type": "engine.RectTransform"},
        {"$type": "engine.Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
         "matchWidthOrHeight": 0, "sortOrder": 0},
    ], [tap_area, rewards, bottom_bar(), top_bar(), tutorial(), win_panel(), lose_panel()])


def finger_canvas():
    # The finger is placed at the pointer's screen position, so its canvas counts in screen pixels.
    return node("FingerCanvas", [
        {"$type": "engine.RectTransform"},
        {"$type": "engine.Canvas", "scaleMode": "ConstantPixelSize", "constantScaleFactor": 1,
         "sortOrder": 10},
        {"$type": "Game.Scripts.FingerUI",
         "_fingerTransform": ref("finger"), "_fingerSprite": ref("fingerImage"),
         "_startRotationState": [0, 0, 0], "_endRotationState": [0, 0, 18],
         "_rotationSmooth": 0.12, "_fadeSmooth": 0.25},
    ], [
        node("Finger", [rect(anchor=(0, 0), size=(128, 152), pivot=(0.4375, 0.9526), rid="finger"),
                        image("Finger", iid="fingerImage")]),
    ])


def black_canvas():
    # Starts black: the first level fades in from it once it has loaded.
    return node("BlackScreenCanvas", [
        {"$type": "engine.RectTransform"},
        {"$type": "engine.Canvas", "scaleMode": "ScaleWithScreenSize", "sortOrder": 100},
    ], [
        node("BlackScreen", [
            stretch(),
            image("BlackFade", color=[0, 0, 0, 1], iid="black"),
            {"$type": "Game.Scripts.BlackScreenAnim", "_hideLastPanels": member("HideLastPanelsEvent"),
             "_blackScreenImage": ref("black"), "_timeToDoBlackScreen": 0.4},
        ]),
    ])


def interface_scene():
    controller = node("UIController", [
        {"$type": "Game.Scripts.UIController",
         "_tutorialEnabled": member("TutorialEvent"),
         "_hideLastPanels": member("HideLastPanelsEvent"),
         "_levelEnd": member("LevelEndEvent"),
         "_money": member("Money"),
         "_levelNumber": member("LevelNumber"),
         "_timeToShowGradeCount": 1,
         "_winUI": ref("winPanel"), "_loseUI": ref("losePanel"), "_tutorialUI": ref("tutorial"),
         "_moneyText": ref("moneyText"), "_levelNumberText": ref("levelText"),
         "_gradeText": ref("gradeText")},
    ])
    # Sounds of model events; win and lose sound from their panels' runners, clicks from the buttons.
    sounds = node("Sounds", [
        {"$type": "quorvel.MVVM.Runtime.EventsHub", "_entries": [
            {"events": [member("AddWheelEvent"), member("SpeedButtonEvent"), member("IncomeButtonEvent")],
             "response": [play("Coin")]},
            {"events": [member("MergeWheelEvent")], "response": [play("Merge")]},
            {"events": [member("PlayerOvertakeEnemyEvent")], "response": [play("Overtake")]},
        ]},
    ])
    analytics = node("PubkitSDKManager", [{"$type": "Game.Scripts.PubkitSDKManager",
                                           "_level": member("LevelNumber")}])
    debug = {"template": "debug/DebugPanel.template.json",
             "components": [{"$type": "Game.Scripts.CheatPanel", "_money": member("Money")}]}
    return {"objects": [controller, sounds, tutorial_fade(), analytics, main_canvas(), finger_canvas(),
                        black_canvas(), debug]}


def start_scene():
    return {"objects": [
        # Clears the screen behind the interface while no level camera draws (before the first level).
        node("Backdrop", [{"$type": "engine.Camera", "clearFlags": "SolidColor", "backgroundColor": "#2A8FDB",
                           "depth": -100, "cullingMask": 0}]),
        # Its wake starts the scene manager's init sequence: the interface scene, then the saved level.
        node("ExecuteQuorvelInitSequence", [{"$type": "Game.Scripts.ExecuteQuorvelInitSequence"}]),
    ]}


def reward_template():
    return {
        "name": "Reward",
        "components": [
            rect(size=(420, 110)),
            text("+$0", 84, color=GOLD, tid="rewardText"),
            {"$type": "Game.Scripts.Reward", "$id": "reward", "_textScale": 1, "_textString": "+$",
             "_textElement": ref("rewardText")},
        ],
    }


def income_template():
    return {
        "name": "IncomeIcon",
        "components": [
            rect(size=(96, 96)),
            # Transparent until the icon's own fade-in.
            image("IncomeCoin", color=[1, 1, 1, 0], iid="coin"),
            {"$type": "Game.Scripts.IncomeParticle", "$id": "particle", "_particleImage": ref("coin")},
        ],
    }


# ---- init graph ----

def scene_handle(name, scene_path):
    path = "settings/levels/" + name + ".asset.json"
    return path, {
        "$type": "quorvel.SceneManagement.Runtime.SceneHandle",
        "$guid": guid(path),
        "$name": name,
        "_guid": guid(path, "#handle"),
        "_buildPath": scene_path,
        "_buildHasRefernece": True,
        "_passages": ["#Entry", "#Exit"],
        "$subAssets": [
            {"$type": "quorvel.SceneManagement.Runtime.SceneHandlePassage", "$name": "Entry"},
            {"$type": "quorvel.SceneManagement.Runtime.SceneHandlePassage", "$name": "Exit"},
        ],
    }


INIT_GRAPH = "settings/levels/InitGraph.asset.json"


def init_graph():
    start, interface = "settings/levels/Start.asset.json", "settings/levels/Interface.asset.json"
    return {
        "$type": "quorvel.SceneManagement.Runtime.WorldGraph",
        "$guid": guid(INIT_GRAPH),
        "$name": "InitGraph",
        "_entryNode": {"_connection": start + "#Entry"},
        "_nodes": [
            {"_sceneHandle": start,
             "_connections": [{"_from": start + "#Exit", "_to": interface + "#Entry"}]},
            {"_sceneHandle": interface},
        ],
    }


# ---- output ----

def compact(value, indent=0, used=0, width=110):
    """JSON with short lists and objects on one line, longer ones one item per line. `used` is the width
    already taken on the line before the value (its key)."""
    flat = json.dumps(value, ensure_ascii=False)
    if indent + used + len(flat) <= width or not isinstance(value, (list, dict)) or not value:
        return flat
    pad, inner = " " * indent, " " * (indent + 4)
    if isinstance(value, list):
        items = [inner + compact(item, indent + 4, 0, width) for item in value]
    else:
        items = [inner + json.dumps(key) + ": " + compact(item, indent + 4, len(json.dumps(key)) + 2, width)
                 for key, item in value.items()]
    opening, closing = ("[", "]") if isinstance(value, list) else ("{", "}")
    return opening + "\n" + ",\n".join(items) + "\n" + pad + closing


def document(header, value):
    return ("// " + header + "\n// Generated by tools/levelgen/make_interface.py; edit the script, not this "
            "file.\n" + compact(value) + "\n")


def outputs(content_root):
    files = {
        "scenes/Start.scene.json": document(
            "The build's first scene: its start component runs the level flow's init sequence.",
            start_scene()),
        "scenes/Interface.scene.json": document(
            "The race screen, loaded by the init graph and kept while the levels change beside it.",
            interface_scene()),
        REWARD_TEMPLATE: document("A reward text flying over the race (RewardUI clones it).",
                                  reward_template()),
        INCOME_TEMPLATE: document("The coin an income purchase releases over its button.", income_template()),
        INIT_GRAPH: document("The init graph: the start scene, then the interface scene as its extra scene.",
                             init_graph()),
    }
    for name, scene in (("Start", "scenes/Start.scene.json"), ("Interface", "scenes/Interface.scene.json")):
        path, handle = scene_handle(name, scene)
        files[path] = document("The scene handle of " + scene + " (a scene of the init graph).", handle)
    # The world-graph settings keep their other values; only the init graph is ours.
    settings_path = "settings/WorldGraph.asset.json"
    with open(os.path.join(content_root, settings_path), encoding="utf-8") as source:
        settings = source.read()
    patched, count = re.subn(r'"_initGraph":\s*[^,\n]*', '"_initGraph": "' + INIT_GRAPH + '"', settings)
    if count != 1:
        raise SystemExit(settings_path + ': expected one "_initGraph" entry, found ' + str(count))
    files[settings_path] = patched
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..", "..", "content"),
                        help="content folder (default: the repository's)")
    parser.add_argument("--check", action="store_true", help="write nothing; exit 1 when a file would change")
    args = parser.parse_args()
    root = os.path.normpath(args.content)
    stale = []
    for path, data in sorted(outputs(root).items()):
        target = os.path.join(root, path)
        old = None
        if os.path.exists(target):
            with open(target, encoding="utf-8") as existing:
                old = existing.read()
        if old == data:
            continue
        stale.append(path)
        if not args.check:
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "w", encoding="utf-8", newline="\n") as out:
                out.write(data)
    for path in stale:
        print(("stale: " if args.check else "wrote: ") + path)
    return 1 if args.check and stale else 0


if __name__ == "__main__":
    sys.exit(main())
