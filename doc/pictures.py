#!/usr/bin/env python3
"""The README's pictures of the page's teacher's tools, taken from the real
page in headless Chromium: doc/lesson-link.png (the Lesson link panel over a
lesson) and doc/printed-sheet.png (the answer sheet Print puts on A4 paper,
turned into an image by Debian's pdftoppm).

usage: /usr/bin/python3 doc/pictures.py BUILD_WEB_DIR
"""
import base64
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
from browser import chromium, serve  # noqa: E402

LESSON = "?column-a=1,2,3,4,5,6&equation-b=7*A&equation-c=7*(A%2B6)&again"


def main():
    site = os.path.join(os.path.abspath(sys.argv[1]), "site")
    # The address the README serves the site at, where it is free.
    try:
        server, base = serve(site, 8000)
    except OSError:
        server, base = serve(site)
    driver, profile = chromium(1024, 800)
    try:
        driver.get(base + LESSON)
        end = time.time() + 15
        while driver.execute_script("return !window.tumblix || !window.tumblix.lesson()") and time.time() < end:
            time.sleep(0.05)
        driver.execute_script("window.print = () => {};")
        driver.find_element("id", "print").click()
        pdf = driver.execute_cdp_cmd("Page.printToPDF", {"paperWidth": 8.27, "paperHeight": 11.69})
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "sheet.pdf")
            with open(path, "wb") as f:
                f.write(base64.b64decode(pdf["data"]))
            subprocess.run(["pdftoppm", "-png", "-r", "50", "-singlefile", path,
                            os.path.join(HERE, "printed-sheet")], check=True)
        driver.find_element("id", "lesson-link").click()
        while driver.execute_script("return document.getElementById('lesson-qr').hidden") and time.time() < end:
            time.sleep(0.05)
        driver.save_screenshot(os.path.join(HERE, "lesson-link.png"))
    finally:
        driver.quit()
        server.shutdown()
    print("doc/lesson-link.png and doc/printed-sheet.png")


if __name__ == "__main__":
    main()
