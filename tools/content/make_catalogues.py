#!/usr/bin/python3
"""Builds res/props.json, res/tasks.json and res/localization/{zh,en}.plist.

The tables below are the single source of the shop, bag, task and text
content. Every picture a catalogue names must exist as a sprite frame; the
sheet generator imports PROPS and TASK_ICONS from here for that reason.
"""
import json
import os
import sys
from xml.sax.saxutils import escape

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RES = os.path.join(ROOT, "res")

# name, class, icon, price, attribute1, title_en, title_cn, desc_en, desc_cn
CARS = [
    # The five cars every new player owns, one per jelly colour (1 red .. 5 orange).
    ("car_mustang", 1, 100, "Mustang", "野马", "A roaring red muscle car.", "轰鸣的红色肌肉车。"),
    ("car_alfa_romeo", 2, 100, "Alfa Romeo", "阿尔法", "A sunny yellow Italian coupe.", "阳光般的黄色意大利跑车。"),
    ("car_jeep_wrangler", 3, 100, "Jeep Wrangler", "牧马人", "A sturdy blue off-roader.", "结实的蓝色越野车。"),
    ("car_volkswagen_beetle", 4, 100, "Beetle", "甲壳虫", "A round white city bug.", "圆滚滚的白色甲壳虫。"),
    ("car_maserati_gts", 5, 100, "Maserati GTS", "玛莎拉蒂", "A sleek orange grand tourer.", "流线型的橙色跑车。"),
    # Cars to buy.
    ("car_mini_cooper", 1, 220, "Mini Cooper", "迷你", "A tiny red hatchback with a white roof.", "白顶的红色小钢炮。"),
    ("car_taxi", 2, 260, "Taxi", "出租车", "The yellow cab that never sleeps.", "永不打烊的黄色出租车。"),
    ("car_police", 3, 320, "Police Car", "警车", "Blue lights on, clear the road!", "蓝灯闪烁，前方让路！"),
    ("car_ice_cream_van", 4, 360, "Ice Cream Van", "冰淇淋车", "A white van with a sweet tune.", "播放甜美音乐的白色冰淇淋车。"),
    ("car_dune_buggy", 5, 400, "Dune Buggy", "沙滩车", "An orange buggy for sandy races.", "沙地飞驰的橙色沙滩车。"),
    ("car_monster_truck", 1, 520, "Monster Truck", "大脚怪", "Huge red wheels that crush everything.", "碾压一切的红色大脚车。"),
    ("car_school_bus", 2, 480, "School Bus", "校车", "A long yellow bus full of friends.", "载满朋友的黄色长校车。"),
    ("car_formula", 3, 650, "Formula Racer", "方程式赛车", "The fastest blue racer on the track.", "赛道上最快的蓝色赛车。"),
]

# name, class, price, attribute1, title_en, title_cn, desc_en, desc_cn
ITEMS = [
    ("spare_tyre", "PropSpareTyre", 30, "5", "Spare Tyre", "备胎",
     "Adds 5 moves to the current level.", "为当前关卡增加5步。"),
    ("time_machine", "PropTimeMachine", 30, "15", "Time Machine", "时光机",
     "Adds 15 seconds to a timed level.", "为限时关卡增加15秒。"),
    ("shuffle", "PropShuffle", 20, "0", "Shuffle", "洗牌",
     "Mixes up all the cars on the board.", "打乱棋盘上所有的汽车。"),
    ("hammer", "PropHammer", 25, "0", "Hammer", "锤子",
     "Smashes one car of your choice.", "砸掉你选中的一辆汽车。"),
    ("magnet", "PropMagnet", 45, "0", "Magnet", "磁铁",
     "Pulls away every car of the colour you pick.", "吸走所选颜色的所有汽车。"),
    ("magic_key", "PropMagicKey", 35, "0", "Magic Key", "魔法钥匙",
     "Repaints one car in another colour.", "把一辆汽车变成另一种颜色。"),
    ("swap", "PropSwap", 30, "0", "Swap", "交换",
     "Swaps the places of two cars.", "交换两辆汽车的位置。"),
    ("gas_primary", "PropGas", 15, "1", "Gas Can", "小油桶",
     "Refills 1 gas point.", "补充1点油量。"),
    ("gas_intermediate", "PropGas", 40, "3", "Gas Barrel", "中油桶",
     "Refills 3 gas points.", "补充3点油量。"),
    ("gas_advance", "PropGas", 60, "5", "Gas Tanker", "大油罐",
     "Refills 5 gas points: a full tank.", "补充5点油量，一次加满。"),
    ("pass_level", "PropPassLevel", 150, "0", "Level Skip", "跳关卡",
     "Skips the level you are stuck on.", "跳过当前卡住的关卡。"),
]

USAGE = {"PropHammer": "1", "PropMagnet": "1", "PropMagicKey": "1", "PropSwap": "2"}


def prop_icon(name):
    return ("%s.png" % name) if name.startswith("car_") else ("prop_%s.png" % name)


def props_doc():
    props = []
    for name, colour, price, t_en, t_cn, d_en, d_cn in CARS:
        props.append({"name": name, "class": "PropCar", "icon": prop_icon(name), "price": price,
                      "title_cn": t_cn, "title_en": t_en, "desc_cn": d_cn, "desc_en": d_en,
                      "attribute1": str(colour), "attribute2": "", "usage": "0"})
    for name, cls, price, attr, t_en, t_cn, d_en, d_cn in ITEMS:
        props.append({"name": name, "class": cls, "icon": prop_icon(name), "price": price,
                      "title_cn": t_cn, "title_en": t_en, "desc_cn": d_cn, "desc_en": d_en,
                      "attribute1": attr, "attribute2": "", "usage": USAGE.get(cls, "0")})
    return {"version": 1, "props": props}


PROPS = [p[0] for p in CARS] + [p[0] for p in ITEMS]

TASK_ICONS = {
    "TaskPassLevel": "task_pass_level.png", "Task3StarsLevel": "task_3stars_level.png",
    "TaskUseProp": "task_use_prop.png", "TaskCollectColor": "task_collect_color.png",
    "TaskNumClearedOnce": "task_num_cleared_once.png", "TaskClearDirt": "task_clear_dirt.png",
    "TaskClearCrystal": "task_clear_crystal.png", "TaskShare": "task_share.png",
}

# id, class, type, attribute1, target, gold, props, desc_en, desc_cn
TASKS = [
    ("daily_pass_3", "TaskPassLevel", "daily", "", 3, 20, [], "Pass 3 levels today", "今天通过3个关卡"),
    ("daily_3stars_1", "Task3StarsLevel", "daily", "", 1, 0, [("gas_primary", 1)],
     "Pass a level with 3 stars today", "今天三星通过1个关卡"),
    ("daily_use_props_2", "TaskUseProp", "daily", "", 2, 15, [], "Use 2 props today", "今天使用2个道具"),
    ("daily_red_60", "TaskCollectColor", "daily", "red", 60, 15, [],
     "Clear 60 red cars today", "今天消除60辆红色汽车"),
    ("daily_blue_60", "TaskCollectColor", "daily", "blue", 60, 0, [("shuffle", 1)],
     "Clear 60 blue cars today", "今天消除60辆蓝色汽车"),
    ("daily_chain_8", "TaskNumClearedOnce", "daily", "", 8, 0, [("hammer", 1)],
     "Clear 8 cars in one move today", "今天一步消除8辆汽车"),
    ("daily_mud_20", "TaskClearDirt", "daily", "", 20, 20, [], "Clean 20 mud patches today", "今天清除20块泥巴"),
    ("daily_blocks_15", "TaskClearCrystal", "daily", "", 15, 20, [], "Break 15 blocks today", "今天打碎15个障碍"),
    ("daily_share_1", "TaskShare", "daily", "", 1, 10, [("gas_primary", 1)],
     "Share the game with a friend today", "今天分享游戏给好友"),
    ("main_pass_10", "TaskPassLevel", "main", "", 10, 50, [], "Pass 10 levels", "通过10个关卡"),
    ("main_pass_30", "TaskPassLevel", "main", "", 30, 100, [("gas_advance", 1)], "Pass 30 levels", "通过30个关卡"),
    ("main_pass_60", "TaskPassLevel", "main", "", 60, 300, [("pass_level", 1)], "Pass all 60 levels", "通过全部60个关卡"),
    ("main_3stars_10", "Task3StarsLevel", "main", "", 10, 80, [], "Pass 10 levels with 3 stars", "三星通过10个关卡"),
    ("main_use_props_20", "TaskUseProp", "main", "", 20, 0, [("magnet", 1), ("swap", 1)],
     "Use 20 props", "使用20个道具"),
    ("main_yellow_500", "TaskCollectColor", "main", "yellow", 500, 60, [],
     "Clear 500 yellow cars", "消除500辆黄色汽车"),
    ("main_white_500", "TaskCollectColor", "main", "white", 500, 60, [],
     "Clear 500 white cars", "消除500辆白色汽车"),
    ("main_orange_500", "TaskCollectColor", "main", "orange", 500, 0, [("magic_key", 2)],
     "Clear 500 orange cars", "消除500辆橙色汽车"),
    ("main_chain_12", "TaskNumClearedOnce", "main", "", 12, 0, [("time_machine", 1), ("spare_tyre", 1)],
     "Clear 12 cars in one move", "一步消除12辆汽车"),
    ("main_mud_200", "TaskClearDirt", "main", "", 200, 80, [], "Clean 200 mud patches", "清除200块泥巴"),
    ("main_blocks_150", "TaskClearCrystal", "main", "", 150, 80, [], "Break 150 blocks", "打碎150个障碍"),
    ("main_share_5", "TaskShare", "main", "", 5, 50, [("gas_intermediate", 1)],
     "Share the game 5 times", "分享游戏5次"),
]


def tasks_doc():
    tasks = []
    for tid, cls, kind, attr, target, gold, props, d_en, d_cn in TASKS:
        tasks.append({"id": tid, "name": tid, "class": cls, "type": kind,
                      "attribute1": attr, "attribute2": "", "desc_cn": d_cn, "desc_en": d_en,
                      "rewards_gold": gold, "target": target,
                      "rewards_props": [{"prop": p, "number": n} for p, n in props]})
    return {"version": 1, "tasks": tasks}


# key -> (English, Chinese). A key is the English text unless it names a
# picture or a long message.
TEXTS = [
    # account and login
    ("login as a guest", "Login as a guest", "游客登录"),
    ("login by Facebook account", "Login with Facebook", "使用Facebook登录"),
    ("login by Wechat account", "Login with WeChat", "使用微信登录"),
    ("Facebook", "Facebook", "Facebook"),
    ("Wechat", "WeChat", "微信"),
    ("Guest Login", "Guest Login", "游客登录"),
    ("game_title.png", "game_title.png", "game_title_cn.png"),
    ("Account", "Account", "账号"),
    ("Logout", "Logout", "退出登录"),
    ("Reset", "Reset", "重置"),
    ("(Facebook)", "(Facebook)", "(Facebook)"),
    ("(Wechat)", "(WeChat)", "(微信)"),
    ("Guest Warning Content",
     "As a guest your progress is kept only on this phone. If the game is removed, it is lost. Play as a guest?",
     "游客的进度只保存在本机，删除游戏后进度将会丢失。确定以游客身份开始吗？"),
    # network and purchases
    ("Please check network connection", "Please check your network connection", "请检查网络连接"),
    ("Progress cannot be saved", "Your progress cannot be saved", "目前无法保存游戏进度"),
    ("purchase succeeds", "Purchase succeeded!", "购买成功！"),
    ("purchase fails", "Purchase failed", "购买失败"),
    ("payment canceled", "Payment canceled", "支付已取消"),
    ("payment failed", "Payment failed", "支付失败"),
    ("Not enough diamonds", "Not enough diamonds", "钻石不足"),
    ("price_diamond100", "$0.99", "¥6"),
    ("price_diamond320", "$2.99", "¥18"),
    ("price_diamond550", "$4.99", "¥30"),
    ("price_diamond1200", "$9.99", "¥68"),
    ("price_diamond3000", "$24.99", "¥168"),
    ("price_diamond8000", "$59.99", "¥388"),
    # sharing
    ("share_content", "I'm racing jelly cars in Gummy Race! Can you beat my score?",
     "我在《果冻赛车》里玩得停不下来，快来挑战我的分数吧！"),
    ("share_title", "Gummy Race", "果冻赛车"),
    ("Successfully Shared", "Successfully shared!", "分享成功！"),
    # map and energy
    ("Full", "Full", "已满"),
    ("Gasoline", "Gasoline", "油量"),
    ("Use gasoline to fill up your cars", "Use gasoline to fill up your cars", "使用汽油为你的汽车加满油"),
    ("Gas point -1", "Gas point -1", "油量 -1"),
    ("You will lose 1 gas point!", "You will lose 1 gas point!", "你将失去1点油量！"),
    # match
    ("TIME", "TIME", "时间"),
    ("SCORE", "SCORE", "得分"),
    ("MOVES", "MOVES", "步数"),
    ("GOAL", "GOAL", "目标"),
    ("SHUFFLING", "SHUFFLING", "重新洗牌"),
    ("VICTORY", "VICTORY", "胜利"),
    ("HINT", "HINT", "提示"),
    ("remove all muds!", "Remove all mud!", "清除所有泥巴!"),
    ("remove all obstacles!", "Remove all obstacles!", "清除所有障碍!"),
    ("Target", "Target", "目标"),
    ("Pause", "Pause", "暂停"),
    ("Quit", "Quit", "退出"),
    ("Restart", "Restart", "重新开始"),
    ("Win!", "Win!", "胜利!"),
    ("Oops!", "Oops!", "哎呀!"),
    ("red", "red", "红"),
    ("yellow", "yellow", "黄"),
    ("blue", "blue", "蓝"),
    ("white", "white", "白"),
    ("orange", "orange", "橙"),
    ("avatar", "avatar", "老司机"),
    # props
    ("Pick a car", "Pick a car", "选择一辆汽车"),
    ("Pick a type of car", "Pick a type of car", "选择一种汽车"),
    ("Pick the first car", "Pick the first car", "选择第一辆汽车"),
    ("Pick the second car", "Pick the second car", "选择第二辆汽车"),
    ("Use", "Use", "使用"),
    ("Purchase", "Purchase", "购买"),
    ("My Car", "My Car", "我的汽车"),
    ("Bag", "Bag", "背包"),
    ("Shop", "Shop", "商店"),
    ("owned", "owned", "已拥有"),
    ("Cars", "Cars", "汽车"),
    ("Props", "Props", "道具"),
    ("Diamond", "Diamond", "钻石"),
    # tasks
    ("Task", "Task", "任务"),
    ("Daily Task", "Daily Task", "每日任务"),
    ("Main Task", "Main Task", "主线任务"),
    ("Rewards", "Rewards", "奖励"),
    ("Share", "Share", "分享"),
    ("claim.png", "claim.png", "claim_cn.png"),
    ("claimed.png", "claimed.png", "claimed_cn.png"),
    # settings and notices
    ("Settings", "Settings", "设置"),
    ("Music", "Music", "音乐"),
    ("Sound", "Sound", "音效"),
    ("Ads", "Ads", "广告"),
    ("Sponsor", "Sponsor", "赞助"),
    ("Warning", "Warning", "警告"),
    ("Advertise", "Advertise", "广告"),
    ("No more ADs?", "No more ads?", "不想再看广告？"),
    ("Block Ads", "Block Ads", "去除广告"),
    ("Owesome", "Awesome!", "太棒了!"),
    ("donate_desc", "You have raced through every level! New roads are being built. Would you like to support us?",
     "你已经跑完了所有关卡！新的赛道正在修建中，愿意支持一下我们吗？"),
    ("Donate", "Donate", "捐助"),
    ("Many Thanks!", "Many thanks!", "非常感谢！"),
    ("sponsor_desc", "Enjoying Gummy Race? Sponsor the team and help us build more levels!",
     "喜欢《果冻赛车》吗？赞助我们，帮助我们制作更多关卡！"),
    ("reset level warning", "Reset all level progress? Your stars will be cleared and you will start again from level 1.",
     "确定要重置所有关卡进度吗？星星将被清空，从第1关重新开始。"),
    ("Update", "Update", "更新"),
    ("update warning", "A new version of Gummy Race is ready. Update now?", "《果冻赛车》有新版本啦，现在更新吗？"),
    ("Welcome", "Welcome", "欢迎"),
    ("quit warning", "Do you really want to leave Gummy Race?", "确定要退出《果冻赛车》吗？"),
    # the sign-in sheet
    ("Sign in with Facebook", "Sign in with Facebook", "使用 Facebook 登录"),
    ("Sign in with Wechat", "Sign in with WeChat", "使用微信登录"),
    ("Your name", "Your name", "你的名字"),
    ("Sign in", "Sign in", "登录"),
    ("Cancel", "Cancel", "取消"),
    ("Male", "Male", "男"),
    ("Female", "Female", "女"),
    # sharing from a desktop: the link goes on the clipboard
    ("Link copied to the clipboard", "Link copied to the clipboard", "链接已复制到剪贴板"),
    ("The link could not be copied", "The link could not be copied", "链接复制失败"),
]

# The text form of the gas timer and the level label are built in code; the
# keys above are the ones looked up.
REQUIRED_KEYS = [k for k, _, _ in TEXTS]


def plist(entries):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>']
    for k, v in entries:
        out.append("\t<key>%s</key>" % escape(k))
        out.append("\t<string>%s</string>" % escape(v))
    out += ["</dict>", "</plist>", ""]
    return "\n".join(out)


def check():
    errors = []
    names = [p["name"] for p in props_doc()["props"]]
    if len(names) != len(set(names)):
        errors.append("duplicate prop names")
    for need in ["car_mustang", "car_alfa_romeo", "car_jeep_wrangler", "car_volkswagen_beetle",
                 "car_maserati_gts", "gas_primary", "gas_intermediate", "gas_advance"]:
        if need not in names:
            errors.append("missing prop " + need)
    classes = {p["class"] for p in props_doc()["props"]}
    if len(classes) != 10:
        errors.append("not all ten prop classes used")
    tasks = tasks_doc()["tasks"]
    if {t["class"] for t in tasks} != set(TASK_ICONS):
        errors.append("not all eight task classes used")
    for t in tasks:
        for r in t["rewards_props"]:
            if r["prop"] not in names:
                errors.append("task %s rewards unknown prop %s" % (t["id"], r["prop"]))
        if t["class"] == "TaskCollectColor" and t["attribute1"] not in ("red", "yellow", "blue", "white", "orange"):
            errors.append("task %s has a bad colour" % t["id"])
    keys = [k for k, _, _ in TEXTS]
    if len(keys) != len(set(keys)):
        errors.append("duplicate localization keys")
    return errors


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    errors = check()
    if errors:
        print("\n".join(errors), file=sys.stderr)
        raise SystemExit(1)
    write(os.path.join(RES, "props.json"), json.dumps(props_doc(), indent=1, ensure_ascii=False) + "\n")
    write(os.path.join(RES, "tasks.json"), json.dumps(tasks_doc(), indent=1, ensure_ascii=False) + "\n")
    write(os.path.join(RES, "localization", "en.plist"),
          plist([("version", "1")] + [(k, en) for k, en, _ in TEXTS]))
    write(os.path.join(RES, "localization", "zh.plist"),
          plist([("version", "1")] + [(k, zh) for k, _, zh in TEXTS]))
    write(os.path.join(ROOT, "tests", "unit", "content", "required_keys.txt"),
          "# Localization keys the game looks up; both language files must hold each.\n"
          + "\n".join(REQUIRED_KEYS) + "\n")
    print("wrote props.json (%d), tasks.json (%d), localization (%d keys)" % (
        len(PROPS), len(TASKS), len(TEXTS)))


if __name__ == "__main__":
    main()
